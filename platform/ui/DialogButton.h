#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// What a button means, in a view or in an alert, a dialog or a menu: a destructive button draws red;
// a cancel button dismisses without acting (in dialogs it is set apart and bold).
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
