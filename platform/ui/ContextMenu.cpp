// Context menus: a long press or a right click on the view lifts a copy of it over the blurred,
// dimmed screen, with the menu of its items below it (above it when there is no room below).
#include "platform/ui/Elements.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Stacks.h"

#include <algorithm>

namespace platform {

namespace {

constexpr CGFloat backdropBlur = 12;
constexpr double backdropDimming = 0.15;
constexpr CGFloat previewScale = 1.03;
constexpr CGFloat gap = 8; // between the preview and the menu, and the menu and the screen's edges

// Fills the screen; places the preview over the pressed view and the menu next to it. When the
// menu fits neither below nor above, the preview moves up until it fits below.
class ContextMenuPlacementElement : public Element {
public:
    ContextMenuPlacementElement(ElementPtr preview, ElementPtr menu, AnchorFrame anchor)
        : preview_(std::move(preview)), menu_(std::move(menu)), anchor_(std::move(anchor)) {}
    std::string kind() const override { return "ContextMenuPlacement"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext&) const override {
        return {proposal.width.value_or(0), proposal.height.value_or(0)};
    }
    void placeChildren(const CGRect& frame, const ProposedViewSize&, Placer& placer) const override {
        ProposedViewSize offer{PopupMenu::width, std::nullopt};
        CGSize menu = placer.context().size(*menu_, offer);
        CGRect view = anchor_->value_or(CGRect{{frame.midX(), frame.midY()}, {0, 0}});
        CGFloat top = frame.minY() + Metrics::statusBarHeight;
        CGFloat bottom = frame.maxY() - Metrics::homeIndicatorHeight;
        CGFloat y;
        if (view.maxY() + gap + menu.height <= bottom)
            y = view.maxY() + gap;
        else if (view.minY() - gap - menu.height >= top)
            y = view.minY() - gap - menu.height;
        else {
            CGFloat lifted = std::max(top, bottom - menu.height - gap - view.height());
            view = CGRect{{view.minX(), lifted}, view.size};
            y = view.maxY() + gap;
        }
        CGFloat x = std::clamp(view.minX(), frame.minX() + gap,
                               std::max(frame.minX() + gap, frame.maxX() - gap - menu.width));
        placer.place(*preview_, view, ProposedViewSize(view.size));
        placer.place(*menu_, {{x, y}, menu}, offer);
    }

private:
    ElementPtr preview_, menu_;
    AnchorFrame anchor_;
};

class ContextMenuPlacementNode : public ViewNode {
public:
    ContextMenuPlacementNode(View preview, View menu, AnchorFrame anchor)
        : preview_(std::move(preview)), menu_(std::move(menu)), anchor_(std::move(anchor)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        return {std::make_shared<ContextMenuPlacementElement>(combine(preview_.resolve(environment, context)),
                                                              combine(menu_.resolve(environment, context)),
                                                              anchor_)};
    }

private:
    View preview_, menu_;
    AnchorFrame anchor_;
};

// A copy of the pressed view on a rounded panel, a little larger and casting a shadow. It takes
// no touches: a tap on it closes the menu like one anywhere else outside the menu.
View liftedPreview(const View& content) {
    return content.background(View(presentationPanelColor()))
        .clipShape(RoundedRectangle(Metrics::menuCornerRadius))
        .shadow(Color::black().opacity(0.2), 20, 0, 6)
        .scaleEffect(previewScale)
        .allowsHitTesting(false)
        .accessibilityIdentifier("contextMenu.preview");
}

View contextMenuLayer(const View& content, const std::vector<DialogButton>& items, AnchorFrame anchor,
                      std::function<void()> close) {
    View placed(std::make_shared<ContextMenuPlacementNode>(liftedPreview(content),
                                                           PopupMenu{items}.panel(close), std::move(anchor)));
    View layer = ZStack({dimmingView(backdropDimming, close), placed})
                     .frame({.maxWidth = infinity, .maxHeight = infinity});
    return closingOnEscape(layer, close);
}

class ContextMenuNode : public ViewNode {
public:
    ContextMenuNode(View content, std::vector<DialogButton> items)
        : content_(std::move(content)), items_(std::move(items)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        ViewContext viewContext(environment, context);
        auto open = viewContext.state("contextMenu.open", false);
        auto items = items_;
        auto content = content_;
        View view =
            presenting(content_.contextMenuAction([open] { open.set(true); }), "ContextMenu",
                       [open, items, content](const EnvironmentValues& environment, ResolveContext& context,
                                              const AnchorFrame& anchor) {
                           if (!*open)
                               return;
                           auto close = closing(open.binding());
                           presentLayer(context, {.identity = context.identity() + "|contextMenu",
                                                  .environment = environment,
                                                  .blursBehind = backdropBlur,
                                                  .make = [content, items, anchor, close](CGSize) {
                                                      return contextMenuLayer(content, items, anchor, close);
                                                  }});
                       });
        return view.resolve(environment, context);
    }
    std::string_view identityKind() const override { return "ContextMenu"; }

private:
    View content_;
    std::vector<DialogButton> items_;
};

} // namespace

View View::contextMenu(std::vector<DialogButton> items) const {
    return View(std::make_shared<ContextMenuNode>(*this, std::move(items)));
}

} // namespace platform
