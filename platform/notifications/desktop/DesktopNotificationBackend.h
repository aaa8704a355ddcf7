#pragma once

#include "platform/notifications/NotificationRequest.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sdbus {
class IConnection;
class IProxy;
} // namespace sdbus

namespace platform {

// The desktop's notification server (org.freedesktop.Notifications) on the session bus, through
// one connection of our own. The server reports taps and closings only to the connection that
// posted, so whoever owns this object must live as long as its notifications matter.
class DesktopNotificationBackend {
public:
    using ActionHandler = std::function<void(std::uint32_t id, const std::string& actionKey)>;
    using ClosedHandler = std::function<void(std::uint32_t id, std::uint32_t reason)>;

    // The handlers run on the connection's own thread and must not wait for a notify call.
    // With no address the session bus of the environment is used.
    DesktopNotificationBackend(std::optional<std::string> busAddress, std::chrono::milliseconds callTimeout,
                               ActionHandler onAction, ClosedHandler onClosed);
    ~DesktopNotificationBackend();
    DesktopNotificationBackend(const DesktopNotificationBackend&) = delete;
    DesktopNotificationBackend& operator=(const DesktopNotificationBackend&) = delete;

    // Shows a notification, in place of replacesId when that is not 0, and returns the server's id
    // for it. Throws NotificationError (deliveryFailed) when there is no bus or no server answers
    // within the call time-out.
    std::uint32_t notify(const std::string& applicationName, std::uint32_t replacesId,
                         const NotificationContent& content, bool playsSound);

    static constexpr std::uint32_t closedByExpiry = 1;

private:
    void connectIfNeeded();
    const std::vector<std::string>& capabilities();
    void disconnect();

    std::optional<std::string> busAddress_;
    std::chrono::milliseconds callTimeout_;
    ActionHandler onAction_;
    ClosedHandler onClosed_;

    std::mutex mutex_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IProxy> proxy_;
    std::optional<std::vector<std::string>> capabilities_;
};

} // namespace platform
