#include "platform/app/NotificationPermissionPrompt.h"

#include "platform/app/UIAlertController.h"
#include "platform/app/UIApplication.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/MainQueue.h"
#include "platform/notifications/UserNotificationCenter.h"

namespace platform {

namespace {

// The key window's last presented controller, as the application's scenes give it.
std::shared_ptr<UIViewController> topMostController() {
    auto scenes = UIApplication::shared().connectedScenes();
    if (scenes.empty())
        return nullptr;
    auto* scene = dynamic_cast<UIWindowScene*>(scenes.front().get());
    if (!scene)
        return nullptr;
    for (const auto& window : scene->windows)
        if (window->isKeyWindow) {
            auto chain = window->presentationChain();
            return chain.empty() ? nullptr : chain.back();
        }
    return nullptr;
}

void showPrompt(const NotificationApplication& application, std::function<void(bool)> answer) {
    auto presenter = topMostController();
    // Nowhere to show it: the answer is dropped, which counts as a dismissed prompt.
    if (!presenter)
        return;
    auto alert = std::make_shared<UIAlertController>(notificationPermissionTitle(application),
                                                     notificationPermissionMessage);
    alert->addAction(
        {"Don't Allow", UIAlertAction::Style::default_, [answer](const auto&) { answer(false); }});
    alert->addAction({"Allow", UIAlertAction::Style::default_, [answer](const auto&) { answer(true); }});
    presenter->present(alert, true);
}

// Installs the handler while it lives; the host keeps it as view state.
struct PromptInstallation {
    PromptInstallation() {
        UserNotificationCenter::current().setPromptHandler([](const NotificationApplication& application,
                                                              AuthorizationOptions,
                                                              std::function<void(bool)> answer) {
            MainQueue::main().async([application, answer] { showPrompt(application, answer); });
        });
    }
    ~PromptInstallation() { UserNotificationCenter::current().setPromptHandler({}); }
    PromptInstallation(const PromptInstallation&) = delete;
    PromptInstallation& operator=(const PromptInstallation&) = delete;
};

struct NotificationPermissionPrompting {
    View root;

    View body(ViewContext& context) const {
        auto installation = context.state<std::shared_ptr<PromptInstallation>>("installation", nullptr);
        if (!*installation)
            installation.set(std::make_shared<PromptInstallation>());
        return root;
    }
};

} // namespace

std::string notificationPermissionTitle(const NotificationApplication& application) {
    return "\u201C" + application.displayName + "\u201D Would Like to Send You Notifications";
}

View notificationPermissionPrompting(View root) {
    return View(NotificationPermissionPrompting{std::move(root)});
}

} // namespace platform
