#pragma once

#include "platform/foundation/Cancellation.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/URL.h"
#include "platform/ui/DialogButton.h"
#include "platform/ui/Environment.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Preference.h"
#include "platform/ui/Shape.h"
#include "platform/ui/State.h"
#include "platform/ui/Visibility.h"
#include "platform/ui/geometry/Alignment.h"
#include "platform/ui/geometry/ShapeStyle.h"

#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Element;
class ResolveContext;
enum class ListStyle : int;
enum class Visibility : int;
enum class ListRowAccessory : int;
class View;
struct ToolbarItem;
struct TabViewStyle;
enum class NavigationBarTitleDisplayMode;
using ElementPtr = std::shared_ptr<Element>;
using ElementList = std::vector<ElementPtr>;

// One node of the view tree as it is built. Resolving a node against the environment gives the
// elements that layout works on: none (EmptyView, an empty Group), one, or several (a Group, whose
// children join the enclosing stack one by one).
class ViewNode {
public:
    virtual ~ViewNode() = default;
    virtual ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const = 0;
    // Part of the view's identity: views of different kinds at one position are different views.
    virtual std::string_view identityKind() const;
    // An explicit id (`.id`, ForEach) names the view in place of its position; none by default.
    virtual const std::string* explicitIdentity() const { return nullptr; }
};

// A struct of the system's own that builds its content in `body()` (or `body(environment)` when it
// reads the environment, or `body(ViewContext&)` when it keeps state). The host calls the body each time it
// lays out.
template <class T>
concept BodyView =
    !std::derived_from<T, View> && (
                                       requires(const T& value) {
                                           { value.body() } -> std::convertible_to<View>;
                                       } ||
                                       requires(const T& value, const EnvironmentValues& environment) {
                                           { value.body(environment) } -> std::convertible_to<View>;
                                       } ||
                                       requires(const T& value, ViewContext& context) {
                                           { value.body(context) } -> std::convertible_to<View>;
                                       });

enum class ContentMode { fit, fill };
enum class BlendMode {
    normal,
    multiply,
    screen,
    overlay,
    sourceAtop,
    destinationOver,
    destinationOut,
    plusLighter
};

// `frame(...)` with named limits: `.frame({.maxWidth = infinity, .alignment = Alignment::topLeading})`.
// Width and height fix a dimension; min/ideal/max make the frame flexible in it.
struct FrameParameters {
    std::optional<CGFloat> width = {}, height = {};
    std::optional<CGFloat> minWidth = {}, idealWidth = {}, maxWidth = {};
    std::optional<CGFloat> minHeight = {}, idealHeight = {}, maxHeight = {};
    Alignment alignment = Alignment::center;
};

// Black at 33 % opacity, the platform's default shadow colour.
Color defaultShadowColor();

struct Shadow {
    Color color = defaultShadowColor();
    CGFloat radius = 0;
    CGFloat x = 0, y = 0;
};

// A view's size and its alignment guides, as `alignmentGuide` sees them.
struct ViewDimensions {
    CGFloat width = 0, height = 0;
    std::function<CGFloat(VerticalAlignment)> vertical;
    std::function<CGFloat(HorizontalAlignment)> horizontal;
    CGFloat operator[](VerticalAlignment guide) const { return vertical(guide); }
    CGFloat operator[](HorizontalAlignment guide) const { return horizontal(guide); }
};

// A view value: cheap to copy, immutable, built inline. Every modifier returns a new view that
// wraps this one; nothing is laid out or drawn until a host renders the tree. Colours and
// gradients are views too: `View(color).frame(10, 10)`, or a colour anywhere a View is expected.
class View {
public:
    View(); // EmptyView
    explicit View(std::shared_ptr<const ViewNode> node) : node_(std::move(node)) {}
    View(const Color& color); // fills the space it is offered
    View(const UIColor& color);
    View(const LinearGradient& gradient); // fills the space it is offered
    template <BodyView T> View(T value);

    // Layout.
    View padding(CGFloat length = 16) const;
    View padding(Edge::Set edges, std::optional<CGFloat> length = {}) const; // none: 16
    View padding(EdgeInsets insets) const;
    View frame(std::optional<CGFloat> width, std::optional<CGFloat> height,
               Alignment alignment = Alignment::center) const;
    View frame(const FrameParameters& parameters) const;
    View fixedSize() const { return fixedSize(true, true); }
    View fixedSize(bool horizontal, bool vertical) const;
    View aspectRatio(std::optional<CGFloat> ratio = {}, ContentMode mode = ContentMode::fit) const;
    View aspectRatio(CGSize ratio, ContentMode mode = ContentMode::fit) const;
    View aspectRatio(ContentMode mode) const { return aspectRatio(std::nullopt, mode); }
    View scaledToFill() const { return aspectRatio(ContentMode::fill); }
    View scaledToFit() const { return aspectRatio(ContentMode::fit); }
    View layoutPriority(double priority) const;

    // Layers. The secondary view is offered the size of this one and placed by the alignment.
    View background(View content, Alignment alignment = Alignment::center) const;
    View overlay(View content, Alignment alignment = Alignment::center) const;

    // Drawing effects: none of them changes layout.
    View opacity(double value) const;
    View clipShape(std::shared_ptr<const Shape> shape) const;
    template <std::derived_from<Shape> S> View clipShape(const S& shape) const {
        return clipShape(std::shared_ptr<const Shape>(std::make_shared<S>(shape)));
    }
    View clipped() const;
    View cornerRadius(CGFloat radius) const;
    View shadow(const Shadow& shadow) const;
    View shadow(CGFloat radius, CGFloat x = 0, CGFloat y = 0) const {
        return shadow(Shadow{defaultShadowColor(), radius, x, y});
    }
    View shadow(const Color& color, CGFloat radius, CGFloat x = 0, CGFloat y = 0) const {
        return shadow(Shadow{color, radius, x, y});
    }
    View blur(CGFloat radius, bool opaque = false) const;
    View scaleEffect(CGFloat scale, UnitPoint anchor = UnitPoint::center) const;
    View scaleEffect(CGSize scale, UnitPoint anchor = UnitPoint::center) const;
    View offset(CGFloat x, CGFloat y) const;
    View offset(CGSize offset) const { return this->offset(offset.width, offset.height); }
    View rotationEffect(Angle angle, UnitPoint anchor = UnitPoint::center) const;
    View blendMode(BlendMode mode) const;
    // Draws the content into a layer of its own first, so that blend modes inside cut or mix only
    // with what the group itself drew.
    View compositingGroup() const;
    View drawingGroup() const;

    // Environment: text, colours, symbols, redaction.
    View foregroundColor(std::optional<Color> color) const;
    View foregroundStyle(ShapeStyle primary) const;
    View foregroundStyle(ShapeStyle primary, ShapeStyle secondary) const;
    View foregroundStyle(ShapeStyle primary, ShapeStyle secondary, ShapeStyle tertiary) const;
    View font(std::optional<Font> font) const;
    View fontWeight(std::optional<Font::Weight> weight) const;
    View bold(bool active = true) const;
    View lineLimit(std::optional<int> limit) const;
    View minimumScaleFactor(double factor) const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View baselineOffset(CGFloat offset) const;
    View tracking(CGFloat tracking) const;
    View symbolRenderingMode(std::optional<SymbolRenderingMode> mode) const;
    View buttonStyle(ButtonStyle style) const;
    View redacted(RedactionReasons reasons) const;
    View unredacted() const;
    View transformEnvironment(std::function<void(EnvironmentValues&)> transform) const;
    template <class T, class V> View environment(T EnvironmentValues::*key, V value) const {
        return transformEnvironment([key, stored = T(std::move(value))](EnvironmentValues& environment) {
            environment.*key = stored;
        });
    }
    template <class T, class V> View environment(const EnvironmentKey<T>& key, V value) const {
        return transformEnvironment([&key, stored = T(std::move(value))](EnvironmentValues& environment) {
            environment.set(key, stored);
        });
    }

    // Inspection and hosts. The identifier names the outermost node of the view it is given (for
    // `text.opacity(0).accessibilityIdentifier("time")` the Opacity node; the Text is its child).
    View accessibilityIdentifier(std::string identifier) const;
    // Hands a value up to the host (see `PreferenceValues`); hosts that do not know the key ignore it.
    template <class T> View preference(const PreferenceKey<T>& key, T value) const {
        return offerPreference(
            [&key, stored = std::move(value)](const EnvironmentValues&, PreferenceValues& preferences) {
                preferences.offer(key, stored);
            });
    }
    // The general form: what is offered may depend on the environment at this point.
    View offerPreference(std::function<void(const EnvironmentValues&, PreferenceValues&)> offer) const;

    // Identity and life cycle, kept by an interactive host's view graph (a static render ignores
    // them). `id` names the view explicitly: a new id is a new view, with fresh state.
    View id(std::string identity) const;
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    // Runs `work` on the pool when the view appears; its token is cancelled when the view leaves.
    View task(std::function<void(const CancellationToken&)> work,
              TaskPriority priority = TaskPriority::medium) const;
    // Calls `action` with the new value after a pass in which `value` changed (not for the first).
    template <class V> View onChange(const V& value, std::function<void(const V&)> action) const {
        return onChangeOf(
            std::any(value),
            [](const std::any& a, const std::any& b) {
                return std::any_cast<const V&>(a) == std::any_cast<const V&>(b);
            },
            [action = std::move(action), value] { action(value); });
    }
    View onChangeOf(std::any value, std::function<bool(const std::any&, const std::any&)> equal,
                    std::function<void()> action) const;
    // Observes a name of the default notification centre while the view is on screen.
    View onReceive(std::string notificationName, std::function<void(const Notification&)> action) const;

    // Interaction: gestures and what hit testing sees.
    View onTapGesture(std::function<void()> action) const;
    View onTapGesture(int count, std::function<void()> action) const;
    View onLongPressGesture(std::function<void()> action, double minimumDuration = 0.5) const;
    View gesture(DragGesture drag) const;
    View contextMenuAction(std::function<void()> show) const;
    View allowsHitTesting(bool enabled) const;
    View contentShape(std::shared_ptr<const Shape> shape) const;
    template <std::derived_from<Shape> S> View contentShape(const S& shape) const {
        return contentShape(std::shared_ptr<const Shape>(std::make_shared<S>(shape)));
    }
    View disabled(bool disabled = true) const;
    // The general form, for controls: `kind` names the node in the inspection tree.
    View interaction(Interaction interaction, std::string kind = "Interaction") const;
    // What the driver and assistive tools call the view.
    View accessibilityLabel(std::string label) const;
    View accessibilityValue(std::string value) const;

    // -- controls modifiers --
    // The colour of switches, sliders, buttons and links inside.
    View tint(std::optional<Color> color) const;

    // -- text input modifiers --
    // Binds the focus of the text field inside: true while it has the keyboard focus; setting it
    // gives or takes the focus.
    View focused(Binding<bool> isFocused) const;
    // The field has the focus while the value equals `value`; losing it sets none.
    template <class T> View focused(Binding<std::optional<T>> focus, T value) const {
        return focused(
            focus.template map<bool>([value](const std::optional<T>& current) { return current == value; },
                                     [focus, value](bool isFocused) -> std::optional<T> {
                                         if (isFocused)
                                             return value;
                                         std::optional<T> current = focus.get();
                                         return current == value ? std::nullopt : current;
                                     }));
    }
    // Runs when return is pressed in a text field inside (after the actions of inner ones).
    View onSubmit(std::function<void()> action) const;
    View textFieldStyle(TextFieldStyle style) const;
    // Hints for on-screen keyboards, which this desktop does not have: accepted and left alone.
    View submitLabel(SubmitLabel) const { return *this; }
    View autocorrectionDisabled(bool = true) const { return *this; }
    View textInputAutocapitalization(std::optional<TextInputAutocapitalization>) const { return *this; }

    // -- presentation modifiers --
    // A sheet with `content` over the dimmed screen while the flag is true. Its `dismiss`, Escape
    // and a swipe down close it by setting the flag back; `onDismiss` runs whenever it closes.
    View sheet(Binding<bool> isPresented, std::function<void()> onDismiss,
               std::function<View()> content) const;
    View sheet(Binding<bool> isPresented, std::function<View()> content) const;
    // Inside a sheet: no swipe down or Escape closes it, only the flag or `dismiss`.
    View interactiveDismissDisabled(bool disabled = true) const;
    // Inside a sheet: the grabber at its top edge (none unless visible).
    View presentationDragIndicator(Visibility visibility) const;
    // A centred alert while the flag is true; no buttons gives a single "OK".
    View alert(std::string title, Binding<bool> isPresented, std::vector<DialogButton> buttons,
               std::optional<std::string> message = {}) const;
    // An action sheet at the bottom while the flag is true, with a Cancel of its own when no action
    // has the cancel role.
    View confirmationDialog(std::string title, Binding<bool> isPresented, Visibility titleVisibility,
                            std::vector<DialogButton> actions, std::optional<std::string> message = {}) const;
    // A menu of `items` at the view on a long press or right click.
    View contextMenu(std::vector<DialogButton> items) const;
    View pickerStyle(PickerStyle style) const;

    // -- lists and scrolling modifiers --
    View listStyle(ListStyle style) const;
    // Hidden: a list or form leaves out its own background, showing what is behind it.
    View scrollContentBackground(Visibility visibility) const;
    // Rows of a ForEach that swipe left to be deleted; `perform` gets the row's index.
    View onDelete(std::function<void(const std::vector<std::size_t>&)> perform) const;
    // A row that leads somewhere: a chevron at its trailing edge.
    View listRowAccessory(ListRowAccessory accessory) const;

    // -- navigation and tabs modifiers --
    // The title, title size and bar items of the screen this view is in, read by the enclosing
    // NavigationStack (NavigationStack.h, Toolbar.h). The outermost of each kind in a screen wins.
    View navigationTitle(std::string title) const;
    View navigationBarTitleDisplayMode(NavigationBarTitleDisplayMode mode) const;
    View toolbar(std::vector<ToolbarItem> items) const;
    // A TabView's child: its item in the tab bar, and the value its selection takes for it (TabView.h).
    View tabItem(std::string title, std::string systemImage) const;
    template <class T> View tag(T value) const { return taggedWith(std::any(std::move(value))); }
    View tag(const char* value) const { return taggedWith(std::any(std::string(value))); }
    View taggedWith(std::any value) const;
    View tabViewStyle(TabViewStyle style) const;

    // -- layout rules modifiers --
    // Grows the view over the safe area's edges that it touches, up to the screen's edges (a
    // background under the bars); its layout stays as it was.
    View ignoresSafeArea(Edge::Set edges = Edge::Set::all) const;
    // Siblings in a stack are drawn and hit lower z-index first; equal ones in the order written.
    View zIndex(double value) const;
    // An explicit value for a guide of this view, from its top or leading edge.
    View alignmentGuide(VerticalAlignment guide,
                        std::function<CGFloat(const ViewDimensions&)> computeValue) const;
    View alignmentGuide(HorizontalAlignment guide,
                        std::function<CGFloat(const ViewDimensions&)> computeValue) const;
    // Text inside: where a cut text loses its characters, its letter case, digits of equal width.
    View truncationMode(TruncationMode mode) const;
    View textCase(std::optional<TextCase> textCase) const;
    View monospacedDigit(bool active = true) const;

    // -- animation modifiers --
    // How the view comes and leaves inside an animated change (see Animation.h).
    View transition(const class Transition& transition) const;

    // A modifier value of the system's own: anything with `View body(View content) const`.
    template <class M> View modifier(const M& modifier) const { return modifier.body(*this); }

    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const;
    const std::shared_ptr<const ViewNode>& node() const { return node_; }

private:
    std::shared_ptr<const ViewNode> node_;
};

// A view that stands for elements already resolved: lets a container resolve its content first,
// look at what it got, then arrange it with ordinary views.
View resolvedView(ElementList elements);

struct EmptyView : View {
    EmptyView() = default;
};

// The node that evaluates a body view each time the tree is resolved.
template <class T> class BodyViewNode : public ViewNode {
public:
    explicit BodyViewNode(T value) : value_(std::move(value)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        if constexpr (requires(ViewContext & viewContext) { value_.body(viewContext); }) {
            ViewContext viewContext(environment, context);
            return View(value_.body(viewContext)).resolve(environment, context);
        } else if constexpr (requires { value_.body(environment); })
            return View(value_.body(environment)).resolve(environment, context);
        else
            return View(value_.body()).resolve(environment, context);
    }

private:
    T value_;
};

template <BodyView T> View::View(T value) : node_(std::make_shared<BodyViewNode<T>>(std::move(value))) {}

template <class Self> View ShapeBase<Self>::fill(ShapeStyle style) const {
    return makeShapeView(shared(), style);
}
template <class Self> View ShapeBase<Self>::stroke(ShapeStyle style, CGFloat lineWidth) const {
    return makeStrokedShapeView(shared(), style, StrokeStyle{lineWidth});
}
template <class Self> ShapeBase<Self>::operator View() const {
    return fill();
}

std::ostream& operator<<(std::ostream& out, ContentMode mode);
std::ostream& operator<<(std::ostream& out, BlendMode mode);

} // namespace platform
