#include "platform/app/UIAlertController.h"

namespace platform {

namespace {

ButtonRole roleOf(UIAlertAction::Style style) {
    switch (style) {
    case UIAlertAction::Style::cancel:
        return ButtonRole::cancel;
    case UIAlertAction::Style::destructive:
        return ButtonRole::destructive;
    case UIAlertAction::Style::default_:
        break;
    }
    return ButtonRole::none;
}

} // namespace

std::optional<View> UIAlertController::presentedView() {
    std::weak_ptr<UIViewController> weak = weak_from_this();
    // Shown while presented; the alert closing (a button, Escape) dismisses the controller.
    Binding<bool> isPresented(
        [weak] {
            auto controller = weak.lock();
            return controller && controller->presentingViewController() != nullptr;
        },
        [weak](bool shown) {
            if (auto controller = weak.lock(); controller && !shown)
                controller->dismiss(true);
        });
    std::vector<DialogButton> buttons;
    for (const auto& action : actions_)
        buttons.push_back({action.title, roleOf(action.style), [action] {
                               if (action.handler)
                                   action.handler(action);
                           }});
    return View().alert(title_, isPresented, std::move(buttons), message_);
}

} // namespace platform
