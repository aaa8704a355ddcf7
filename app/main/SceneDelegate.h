#pragma once

#include "platform/app/UIScene.h"
#include "platform/defaults/AppStorage.h"
#include "platform/notifications/UserNotificationCenter.h"

#include <memory>
#include <string>

namespace tallyfern {

// The app's one window and its only entry for outside requests: a tapped widget's deep link
// ("tallyfern://<channel ID>?widgetType=<type>_<family>") and a tapped milestone notification both
// record the tap and open the channel's page, or the studio, in the system.
class SceneDelegate : public platform::UISceneDelegate,
                      public platform::UserNotificationCenterDelegate,
                      public std::enable_shared_from_this<SceneDelegate> {
public:
    static constexpr const char* className = "SceneDelegate";
    // Makes the class known by its name to the scene configurations.
    static void registerClass();

    SceneDelegate();

    std::shared_ptr<platform::UIWindow> window;
    // "youtube" or "studio"; read afresh at each tap.
    platform::TextStorage widgetTapDestinationRawValue;

    // Becomes the notification centre's delegate, puts the main screen in a new key window, then
    // handles the link or notification tap the app was started with.
    void willConnectTo(const std::shared_ptr<platform::UIScene>& scene,
                       const platform::UISceneSession& session,
                       const platform::UISceneConnectionOptions& options) override;
    void openURLContexts(const std::shared_ptr<platform::UIScene>& scene,
                         const std::vector<platform::URL>& urls) override;
    // A review may be asked for again in this stay in the foreground.
    void willEnterForeground(const std::shared_ptr<platform::UIScene>& scene) override;

    // Banner, list and sound; no badge.
    void willPresent(const platform::UserNotification& notification,
                     std::function<void(platform::PresentationOptions)> completionHandler) override;
    void didReceive(const platform::NotificationResponse& response,
                    std::function<void()> completionHandler) override;

    // The host is the channel ID; the first "widgetType" query item the widget type ("unknown"
    // without one). A link without a host is ignored.
    void handleIncomingURL(const platform::URL& url);
    // Only milestone notifications with a text channel ID open anything.
    void handleNotificationResponse(const platform::NotificationResponse& response);
    void openChannel(const std::string& channelId, const std::string& widgetType);
};

} // namespace tallyfern
