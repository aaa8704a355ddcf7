#pragma once

#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How a presented layer comes and goes. Hosts without an animation facility show and hide layers
// at once; one with it slides sheets and fades the rest (a cross-fade for all with Reduce Motion).
enum class PresentationTransition { slide, fade };

// A view shown over the whole screen while its presenter is on screen and its flag is set: a sheet,
// an alert, a dialog or a menu. Presenters register layers while the tree resolves; the host lays
// them over the root, front-most last, each under an identity of its own (derived from the
// presenter's), so that the state inside lives while the layer is shown and is dropped after.
struct PresentedLayer {
    std::string identity;
    EnvironmentValues environment; // the presenter's
    PresentationTransition transition = PresentationTransition::fade;
    CGFloat blursBehind = 0; // the radius the screen beneath is blurred with while it shows
    // The layer's view, given the screen size; it should fill what it is offered.
    std::function<View(CGSize screen)> make;
};

// Registers a layer while a presenter resolves.
void presentLayer(ResolveContext& context, PresentedLayer layer);

// For containers that resolve their content with preferences of its own (a navigation stack's
// screen): the layers registered there join those of the enclosing resolve, which may already be
// presenting (a dialog from a screen inside a sheet).
void mergePresentedLayers(PreferenceValues& outer, const PreferenceValues& inner);

// The identities of the layers registered so far in this resolve, outermost presenter first (the
// application's presentation chain mirrors them).
std::vector<std::string> presentedLayerIdentities(const ResolveContext& context);

// For hosts: the root with every layer registered while resolving it (and while resolving the
// layers themselves) laid over it, front-most last. The root comes back unchanged when nothing is
// presented.
ElementPtr layerPresentations(ElementPtr root, CGSize screen, ResolveContext& context);

// Where a presenter was placed on screen in the pass that presents from it: menus open at their
// view. Written when the presenter is laid out, which happens before its layers are placed.
using AnchorFrame = std::shared_ptr<std::optional<CGRect>>;
// The presenter's elements, wrapped so that their frame is recorded in `anchor`.
ElementList anchored(ElementList elements, const AnchorFrame& anchor, const std::string& kind);

// A view that presents: `present` runs each time it resolves, with the view's environment, the
// context (its identity is the presenter's) and the frame the view will be laid out in.
using Presenter = std::function<void(const EnvironmentValues&, ResolveContext&, const AnchorFrame&)>;
View presenting(View content, std::string kind, Presenter present);

// Shared pieces of the layers.
// The screen behind a layer, dimmed black at `opacity` (0: clear); it takes every touch, running
// `tapped` (may be empty) for one.
View dimmingView(double opacity, std::function<void()> tapped);
// Escape on this layer runs `close`; an empty `close` leaves Escape to nothing (dismissal disabled).
View closingOnEscape(View layer, std::function<void()> close);
// The panel of alerts, dialogs and menus: white in the light scheme, a raised grey in the dark.
UIColor presentationPanelColor();
// The hairline between a panel's rows.
View panelSeparator();
// The text colour of a button of `role` in a panel: the accent colour, red for destructive ones.
Color dialogButtonColor(ButtonRole role);
// The dim behind alerts and dialogs, lighter than a sheet's.
inline constexpr double dialogDimmingOpacity = 0.2;

// Closes a flag-bound presentation: sets the flag back.
std::function<void()> closing(Binding<bool> isPresented);

} // namespace platform
