#include "platform/ui/Controls.h"

#include "platform/ui/DrawList.h"
#include "platform/ui/Elements.h"
#include "platform/ui/StandardMotion.h"
#include "platform/ui/Text.h"
#include "platform/ui/TimelineView.h"

#include <cmath>
#include <sstream>

namespace platform {

namespace {

// Bordered buttons: the padding and corner of the phone's regular control size.
constexpr CGFloat borderedHorizontalPadding = 12;
constexpr CGFloat borderedVerticalPadding = 7;
constexpr CGFloat borderedCornerRadius = 8;
constexpr double borderedFillOpacity = 0.15;
// How far a held button fades.
constexpr double pressedOpacityBorderless = 0.25;
constexpr double pressedOpacityBordered = 0.7;

// A button node that also carries its pressed-look handler and tells its style and role.
class ControlButtonElement : public ButtonElement {
public:
    ControlButtonElement(ElementPtr label, std::shared_ptr<const ButtonAction> action, ButtonStyle style,
                         ButtonRole role, std::shared_ptr<const Interaction> interaction)
        : ButtonElement(std::move(label), action, style), style_(style), role_(role),
          interaction_(std::move(interaction)) {}
    void describe(const CGRect& frame, const ProposedViewSize& proposal, LayoutNode& node,
                  LayoutContext& context) const override {
        ButtonElement::describe(frame, proposal, node, context);
        std::ostringstream style;
        style << style_;
        node.attributes["style"] = style.str();
        if (role_ != ButtonRole::none) {
            std::ostringstream role;
            role << role_;
            node.attributes["role"] = role.str();
        }
        if (interaction_)
            node.interaction = interaction_;
    }

private:
    ButtonStyle style_;
    ButtonRole role_;
    std::shared_ptr<const Interaction> interaction_;
};

ElementPtr faded(ElementPtr element, double opacity) {
    return std::make_shared<EffectElement>(
        std::move(element), "Opacity",
        [opacity](const CGRect&) {
            LayerEffects effects;
            effects.opacity = opacity;
            return effects;
        },
        std::map<std::string, std::string>{{"opacity", formatNumber(opacity)}}, opacity);
}

class ButtonNode : public ViewNode {
public:
    ButtonNode(std::shared_ptr<const ButtonAction> action, ButtonRole role, View label)
        : action_(std::move(action)), role_(role), label_(std::move(label)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        ButtonStyle style = environment.buttonStyle;
        bool bordered = style == ButtonStyle::bordered || style == ButtonStyle::borderedProminent;
        bool enabled = environment.isEnabled;
        Color tint = role_ == ButtonRole::destructive ? Color::red() : environment.tintOrAccent();

        // The pressed look is view state, kept only by interactive hosts.
        ViewContext viewContext(environment, context);
        auto pressed = viewContext.state("pressed", false);
        std::shared_ptr<const Interaction> interaction;
        if (context.graph())
            interaction = std::make_shared<const Interaction>(
                Interaction{.pressed = [pressed](bool down) { pressed.set(down); }});

        EnvironmentValues inner = environment;
        if (!enabled)
            inner.foregroundStyles = {Color(UIColor::tertiaryLabel())};
        else if (style == ButtonStyle::borderedProminent)
            inner.foregroundStyles = {Color::white()};
        else if (style != ButtonStyle::plain || role_ == ButtonRole::destructive)
            inner.foregroundStyles = {tint};

        View label = label_;
        if (bordered) {
            Color fill = !enabled                                  ? Color(UIColor::tertiarySystemFill())
                         : style == ButtonStyle::borderedProminent ? tint
                                                                   : tint.opacity(borderedFillOpacity);
            label = label_
                        .padding(EdgeInsets{borderedVerticalPadding, borderedHorizontalPadding,
                                            borderedVerticalPadding, borderedHorizontalPadding})
                        .background(RoundedRectangle(borderedCornerRadius).fill(fill));
        }
        auto element = combine(label.resolve(inner, context), Alignment::center, environment.layoutDirection);
        if (*pressed && enabled)
            element = faded(std::move(element), bordered ? pressedOpacityBordered : pressedOpacityBorderless);
        return {std::make_shared<ControlButtonElement>(std::move(element), action_, style, role_,
                                                       std::move(interaction))};
    }

private:
    std::shared_ptr<const ButtonAction> action_;
    ButtonRole role_;
    View label_;
};

class ProgressNode : public ViewNode {
public:
    explicit ProgressNode(int phase) : phase_(phase) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext&) const override {
        return {std::make_shared<ProgressElement>(UIColor::systemGray().resolved(environment.colorScheme),
                                                  phase_)};
    }

private:
    int phase_;
};

// The spinner steps one spoke at a time, a whole turn every `spinnerTurn` seconds of the shared
// clock, while it is on screen.
View spinner() {
    double step = StandardMotion::spinnerTurn / progressSpokes;
    return TimelineView(TimelineSchedule::periodic(Date{0}, step), [step](const TimelineContext& timeline) {
        auto steps = static_cast<long long>(std::floor(timeline.date.timeIntervalSince1970 / step + 1e-9));
        int phase = static_cast<int>(((steps % progressSpokes) + progressSpokes) % progressSpokes);
        return View(std::make_shared<ProgressNode>(phase));
    });
}

} // namespace

Button::Button(ButtonAction action, View label)
    : Button(std::move(action), ButtonRole::none, std::move(label)) {}

Button::Button(std::string titleKey, std::function<void()> action)
    : Button(ButtonAction{titleKey, std::move(action)}, Text(titleKey)) {}

Button::Button(ButtonAction action, ButtonRole role, View label)
    : View(), action_(std::make_shared<const ButtonAction>(std::move(action))), role_(role) {
    static_cast<View&>(*this) = View(std::make_shared<ButtonNode>(action_, role_, std::move(label)));
}

Button::Button(std::string titleKey, ButtonRole role, std::function<void()> action)
    : Button(ButtonAction{titleKey, std::move(action)}, role, Text(titleKey)) {}

Color accentColor() {
    return Color(assetColor("AccentColor").value_or(UIColor::systemBlue()));
}

Color EnvironmentValues::tintOrAccent() const {
    if (tint)
        return *tint;
    return accentColor();
}

View View::tint(std::optional<Color> color) const {
    return transformEnvironment([color](EnvironmentValues& environment) { environment.tint = color; });
}

ProgressView::ProgressView() : View(spinner()) {}

std::ostream& operator<<(std::ostream& out, ButtonRole role) {
    switch (role) {
    case ButtonRole::none:
        return out << "none";
    case ButtonRole::destructive:
        return out << "destructive";
    case ButtonRole::cancel:
        return out << "cancel";
    }
    return out;
}

} // namespace platform
