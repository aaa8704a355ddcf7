#pragma once

#include "platform/app/UIWindow.h"
#include "platform/foundation/URL.h"
#include "platform/notifications/NotificationRequest.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The kind of scene a session is for. The desktop has only application windows.
enum class UISceneSessionRole { windowApplication };

// How a scene is made: its name in the app's scene manifest, its role and the class name of its
// delegate.
struct UISceneConfiguration {
    std::string name;
    UISceneSessionRole role = UISceneSessionRole::windowApplication;
    std::string delegateClassName;

    // The configuration of that name in the main bundle's Info.json
    // ("UIApplicationSceneManifest" / "UISceneConfigurations" / role / entries with
    // "UISceneConfigurationName" and "UISceneDelegateClassName"); an unknown name has no delegate.
    UISceneConfiguration(std::string name, UISceneSessionRole role);
    UISceneConfiguration(std::string name, UISceneSessionRole role, std::string delegateClassName)
        : name(std::move(name)), role(role), delegateClassName(std::move(delegateClassName)) {}
};

// A scene's lasting identity; one per window here.
struct UISceneSession {
    std::string persistentIdentifier;
    UISceneSessionRole role = UISceneSessionRole::windowApplication;
};

// What a scene was connected with: the links and the notification tap that started the app.
struct UISceneConnectionOptions {
    std::vector<URL> urlContexts;
    std::optional<NotificationResponse> notificationResponse;
};

// The answers of a scene's delegate; every call on the main queue.
class UISceneDelegate {
public:
    virtual ~UISceneDelegate() = default;
    virtual void willConnectTo(const std::shared_ptr<UIScene>& scene, const UISceneSession& session,
                               const UISceneConnectionOptions& options) = 0;
    // Links handed to the running app; at least one.
    virtual void openURLContexts(const std::shared_ptr<UIScene>& scene, const std::vector<URL>& urls) = 0;
    virtual void willEnterForeground(const std::shared_ptr<UIScene>&) {}
    virtual void didBecomeActive(const std::shared_ptr<UIScene>&) {}
    virtual void willResignActive(const std::shared_ptr<UIScene>&) {}
    virtual void didEnterBackground(const std::shared_ptr<UIScene>&) {}
    virtual void didDisconnect(const std::shared_ptr<UIScene>&) {}
};

// Scene delegates by class name, as the scene manifest names them. An app registers its own before
// its first scene connects.
class SceneDelegateClasses {
public:
    using Factory = std::function<std::shared_ptr<UISceneDelegate>()>;

    static void add(const std::string& className, Factory factory);
    // None for a name nobody registered.
    static std::shared_ptr<UISceneDelegate> make(const std::string& className);

private:
    static std::map<std::string, Factory>& factories();
};

} // namespace platform
