#pragma once

#include "platform/app/UIApplication.h"
#include "platform/app/UIScene.h"

#include <optional>
#include <vector>

namespace platform {

// Why the app was started, when something outside started it.
struct UIApplicationLaunchOptions {
    std::optional<URL> url;
    std::optional<NotificationResponse> notificationResponse;
};

// The app's answers to its own start and to its scenes coming and going; main queue.
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    // Before the first scene connects; none when the user started the app.
    virtual bool didFinishLaunching(UIApplication& application,
                                    const std::optional<UIApplicationLaunchOptions>& options) = 0;
    virtual UISceneConfiguration configurationForConnecting(UIApplication& application,
                                                            const UISceneSession& session,
                                                            const UISceneConnectionOptions& options) = 0;
    // After a scene's session ended (its window closed).
    virtual void didDiscardSceneSessions(UIApplication& application,
                                         const std::vector<UISceneSession>& sessions) = 0;
};

} // namespace platform
