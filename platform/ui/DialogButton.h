#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// What a button in an alert, a dialog or a menu means: the cancel button is set apart and bold,
// a destructive one is red.
enum class ButtonRole { none, cancel, destructive };

// One button of an alert, a confirmation dialog, a context menu or a popup menu: the presentation
// runs its action, then closes.
struct DialogButton {
    std::string title;
    ButtonRole role = ButtonRole::none;
    std::function<void()> action = {};
    std::optional<std::string> systemImage = {}; // menus: a symbol at the row's trailing end
};

} // namespace platform
