#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// What a button does: a closure, or an intent wrapped by the intents layer. The description is
// what the inspection tree shows ("RefreshWidgetIntent(ViewCount)").
struct ButtonAction {
    std::string description;
    std::function<void()> perform;
};

// A button: its label laid out as it is. The action is stored, shown in the inspection tree, and
// run by a host when the button is tapped. `buttonStyle(ButtonStyle::plain)` picks the style: the
// automatic style tints the label with the accent
// colour; the plain style leaves it as it is.
class Button : public View {
public:
    Button(ButtonAction action, View label);
    Button(std::string titleKey, std::function<void()> action);

    const std::shared_ptr<const ButtonAction>& action() const { return action_; }

private:
    std::shared_ptr<const ButtonAction> action_;
};

// The default circular activity indicator, 20 by 20 points.
class ProgressView : public View {
public:
    ProgressView();
};

} // namespace platform
