#include "platform/ui/Picker.h"

#include "platform/ui/Appearance.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

constexpr double disabledOpacity = 0.4;
constexpr CGFloat segmentInset = 2;

struct PickerModel {
    std::string title;
    std::vector<std::string> labels;
    std::function<std::optional<std::size_t>()> selected;
    std::function<void(std::size_t)> select;
};

View segmented(const PickerModel& model, std::optional<std::size_t> chosen, bool enabled) {
    const auto& appearance = SegmentedControlAppearance::shared();
    std::vector<View> segments;
    for (std::size_t index = 0; index < model.labels.size(); ++index) {
        bool selected = chosen == index;
        const auto& attributes = appearance.titleTextAttributes(selected);
        View segment = Text(model.labels[index])
                           .font(attributes.font)
                           .foregroundColor(Color(attributes.foregroundColor))
                           .lineLimit(1)
                           .padding(Edge::Set::horizontal, 8)
                           .frame({.maxWidth = infinity, .maxHeight = infinity});
        if (selected)
            segment =
                segment.background(RoundedRectangle(Metrics::segmentedControlCornerRadius - segmentInset)
                                       .fill(appearance.selectedSegmentTintColor)
                                       .shadow(Color::black().opacity(0.12), 4, 0, 2)
                                       .padding(segmentInset)
                                       .accessibilityIdentifier("picker.selectedSegment"));
        segment = segment.contentShape(Rectangle()).accessibilityValue(selected ? "selected" : "");
        if (enabled) {
            auto select = model.select;
            segment = segment.onTapGesture([select, index] { select(index); });
        }
        segments.push_back(segment);
    }
    return HStack(VerticalAlignment::center, 0, std::move(segments))
        .frame({.height = Metrics::segmentedControlHeight, .maxWidth = infinity})
        .background(RoundedRectangle(Metrics::segmentedControlCornerRadius).fill(appearance.backgroundColor))
        .opacity(enabled ? 1 : disabledOpacity)
        .accessibilityLabel(model.title);
}

class PickerNode : public ViewNode {
public:
    explicit PickerNode(PickerModel model) : model_(std::move(model)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        std::optional<std::size_t> chosen = model_.selected ? model_.selected() : std::nullopt;
        bool enabled = environment.isEnabled;
        if (environment.pickerStyle == PickerStyle::segmented)
            return segmented(model_, chosen, enabled).resolve(environment, context);
        // In a form row the value reads as secondary text; on its own it is the tinted control.
        Color valueColor = environment.showsNavigationChevron ? Color(UIColor::secondaryLabel())
                                                              : environment.tintOrAccent();
        return menu(chosen, enabled, valueColor).resolve(environment, context);
    }
    std::string_view identityKind() const override { return "Picker"; }

private:
    View menu(std::optional<std::size_t> chosen, bool enabled, Color valueColor) const {
        std::string current = chosen ? model_.labels[*chosen] : std::string();
        View value = HStack(VerticalAlignment::center, 4,
                            {Text::verbatim(current),
                             Image::systemName("chevron.up.chevron.down").font(Font::system(13))})
                         .foregroundColor(enabled ? valueColor : Color(UIColor::tertiaryLabel()));
        View row = HStack(VerticalAlignment::center, 8,
                          {Text(model_.title)
                               .foregroundColor(enabled ? Color::primary() : Color(UIColor::tertiaryLabel()))
                               .frame({.maxWidth = infinity, .alignment = Alignment::leading}),
                           value})
                       .frame({.maxWidth = infinity})
                       .contentShape(Rectangle())
                       .accessibilityValue(current);
        auto model = model_;
        return View(MenuPickerBody{model, row, chosen, enabled});
    }

    // Keeps whether the popup menu is open as the picker's own state.
    struct MenuPickerBody {
        PickerModel model;
        View row;
        std::optional<std::size_t> chosen;
        bool enabled;
        View body(ViewContext& context) const {
            auto open = context.state("menu.open", false);
            View tappable = enabled ? row.onTapGesture([open] { open.set(true); }) : row;
            std::vector<DialogButton> items;
            for (std::size_t index = 0; index < model.labels.size(); ++index) {
                auto select = model.select;
                items.push_back({model.labels[index], ButtonRole::none, [select, index] { select(index); }});
            }
            auto chosenIndex = chosen;
            return presenting(tappable, "PickerMenu",
                              [open, items, chosenIndex](const EnvironmentValues& environment,
                                                         ResolveContext& context, const AnchorFrame& anchor) {
                                  if (!*open)
                                      return;
                                  auto close = closing(open.binding());
                                  presentLayer(
                                      context,
                                      {.identity = context.identity() + "|pickerMenu",
                                       .environment = environment,
                                       .make = [items, chosenIndex, anchor, close](CGSize) {
                                           return PopupMenu{items, true, chosenIndex}.layer(anchor, close);
                                       }});
                              });
        }
    };

    PickerModel model_;
};

} // namespace

Picker::Picker(std::string title, std::vector<std::string> labels,
               std::function<std::optional<std::size_t>()> selected, std::function<void(std::size_t)> select)
    : View(std::make_shared<PickerNode>(
          PickerModel{std::move(title), std::move(labels), std::move(selected), std::move(select)})) {}

View View::pickerStyle(PickerStyle style) const {
    return environment(&EnvironmentValues::pickerStyle, style);
}

} // namespace platform
