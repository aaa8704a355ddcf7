#include "platform/ui/Menu.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Image.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace platform {

namespace {

constexpr CGFloat menuWidth = PopupMenu::width;
constexpr CGFloat gap = 8; // between the view and the menu, and the menu and the screen's edges
constexpr CGFloat checkmarkColumn = 28;

// Fills the screen and places the menu at the anchor once the presenter has been laid out.
class MenuPlacementElement : public WrapperElement {
public:
    MenuPlacementElement(ElementPtr menu, AnchorFrame anchor)
        : WrapperElement(std::move(menu)), anchor_(std::move(anchor)) {}
    std::string kind() const override { return "MenuPlacement"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext&) const override {
        return {proposal.width.value_or(0), proposal.height.value_or(0)};
    }
    void placeChildren(const CGRect& frame, const ProposedViewSize&, Placer& placer) const override {
        ProposedViewSize offer{menuWidth, std::nullopt};
        CGSize size = placer.context().size(*child_, offer);
        CGRect at = anchor_->value_or(CGRect{{frame.midX(), frame.midY()}, {0, 0}});
        CGFloat top = Metrics::statusBarHeight;
        CGFloat bottom = frame.maxY() - Metrics::homeIndicatorHeight;
        CGFloat x = std::clamp(at.minX(), frame.minX() + gap,
                               std::max(frame.minX() + gap, frame.maxX() - gap - size.width));
        CGFloat y = at.maxY() + gap;
        if (y + size.height > bottom)
            y = std::max(top, at.minY() - gap - size.height);
        placer.place(*child_, {{x, y}, size}, offer);
    }

private:
    AnchorFrame anchor_;
};

class MenuPlacementNode : public ViewNode {
public:
    MenuPlacementNode(View menu, AnchorFrame anchor) : menu_(std::move(menu)), anchor_(std::move(anchor)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        return {
            std::make_shared<MenuPlacementElement>(combine(menu_.resolve(environment, context)), anchor_)};
    }

private:
    View menu_;
    AnchorFrame anchor_;
};

View menuRow(const DialogButton& item, bool showsCheckmarks, bool checked,
             const std::function<void()>& close) {
    std::vector<View> parts;
    if (showsCheckmarks)
        parts.push_back(
            (checked ? View(Image::systemName("checkmark").font(Font::system(15, Font::Weight::semibold)))
                     : View())
                .frame(checkmarkColumn, std::nullopt, Alignment::leading));
    // The title fills the row, keeping 8 points before the symbol.
    parts.push_back(Text(item.title)
                        .font(Font::body())
                        .lineLimit(1)
                        .frame({.maxWidth = infinity, .alignment = Alignment::leading}));
    parts.push_back(View().frame(8, std::nullopt));
    if (item.systemImage)
        parts.push_back(Image::systemName(*item.systemImage));
    Color color = item.role == ButtonRole::destructive ? Color::red() : Color::primary();
    View label = HStack(VerticalAlignment::center, 0, std::move(parts))
                     .foregroundColor(color)
                     .padding(Edge::Set::horizontal, 16)
                     .frame({.maxWidth = infinity, .minHeight = Metrics::minimumRowHeight})
                     .contentShape(Rectangle());
    auto action = item.action;
    return Button(ButtonAction{item.title,
                               [action, close] {
                                   close();
                                   if (action)
                                       action();
                               }},
                  label)
        .buttonStyle(ButtonStyle::plain)
        .accessibilityValue(checked ? "selected" : "");
}

} // namespace

View PopupMenu::panel(std::function<void()> close) const {
    std::vector<View> rows;
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (!rows.empty())
            rows.push_back(panelSeparator());
        rows.push_back(menuRow(items[index], showsCheckmarks, checked == index, close));
    }
    return VStack(HorizontalAlignment::leading, 0, std::move(rows))
        .frame(menuWidth, std::nullopt)
        .background(RoundedRectangle(Metrics::menuCornerRadius).fill(presentationPanelColor()))
        .shadow(Color::black().opacity(0.15), 16, 0, 4)
        .accessibilityIdentifier("menu");
}

View PopupMenu::layer(AnchorFrame anchor, std::function<void()> close) const {
    View layer = ZStack({dimmingView(0, close),
                         View(std::make_shared<MenuPlacementNode>(panel(close), std::move(anchor)))})
                     .frame({.maxWidth = infinity, .maxHeight = infinity});
    return closingOnEscape(layer, close);
}

} // namespace platform
