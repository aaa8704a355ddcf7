#include "platform/ui/Controls.h"

#include "platform/ui/Elements.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

class ButtonNode : public ViewNode {
public:
    ButtonNode(std::shared_ptr<const ButtonAction> action, View label)
        : action_(std::move(action)), label_(std::move(label)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        EnvironmentValues inner = environment;
        // The automatic style tints its label with the accent colour; plain leaves it alone.
        if (environment.buttonStyle == ButtonStyle::automatic)
            inner.foregroundStyles = {Color(assetColor("AccentColor").value_or(UIColor::systemBlue()))};
        auto label = combine(label_.resolve(inner, context), Alignment::center, environment.layoutDirection);
        return {std::make_shared<ButtonElement>(std::move(label), action_, environment.buttonStyle)};
    }

private:
    std::shared_ptr<const ButtonAction> action_;
    View label_;
};

class ProgressNode : public ViewNode {
public:
    ElementList resolve(const EnvironmentValues& environment, ResolveContext&) const override {
        return {std::make_shared<ProgressElement>(UIColor::systemGray().resolved(environment.colorScheme))};
    }
};

} // namespace

Button::Button(ButtonAction action, View label)
    : View(), action_(std::make_shared<const ButtonAction>(std::move(action))) {
    static_cast<View&>(*this) = View(std::make_shared<ButtonNode>(action_, std::move(label)));
}

Button::Button(std::string titleKey, std::function<void()> action)
    : Button(ButtonAction{titleKey, std::move(action)}, Text(titleKey)) {}

ProgressView::ProgressView() : View(std::make_shared<ProgressNode>()) {}

} // namespace platform
