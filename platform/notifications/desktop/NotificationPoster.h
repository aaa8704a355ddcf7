#pragma once

#include "DesktopNotificationBackend.h"
#include "platform/notifications/LocalSocket.h"
#include "platform/notifications/NotificationPosterClient.h"
#include "platform/notifications/NotificationResponseDispatcher.h"
#include "platform/notifications/PostedNotification.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace platform {

// The one process that shows notifications on the desktop: the long-lived host. It listens on a
// socket in the runtime folder for notifications of other processes, posts them over D-Bus through
// its own connection (falling back to the inbox), keeps the map from the server's ids to what was
// posted, and turns a tap ("default" action) into a response handed to the app.
class NotificationPoster final : public InProcessPoster {
public:
    struct Options {
        std::optional<std::string> busAddress; // the environment's session bus when absent
        std::chrono::milliseconds callTimeout = std::chrono::seconds(2);
        std::chrono::milliseconds socketTimeout = std::chrono::seconds(5);
        NotificationResponseDispatcher dispatcher{};
        // Whether this process's own notification centre posts through this poster directly.
        bool attachToCenter = true;
    };
    using ResponseObserver =
        std::function<void(const std::string& applicationIdentifier, const NotificationResponse&,
                           std::optional<NotificationResponseDispatcher::Route>)>;

    // Throws NotificationError (hostNotAnswering) when another poster already runs.
    static std::shared_ptr<NotificationPoster> start(Options options);
    static std::shared_ptr<NotificationPoster> start() { return start(Options{}); }
    ~NotificationPoster() override;
    NotificationPoster(const NotificationPoster&) = delete;
    NotificationPoster& operator=(const NotificationPoster&) = delete;

    // Throws NotificationError (hostNotAnswering) when the runtime folder is not this user's alone.
    static std::filesystem::path socketPath() { return NotificationPosterClient::socketPath(); }

    DeliveryRoute post(const PostedNotification& posted) override;

    // Told about every tap handed on (the route taken, none when the hand-over failed); it runs
    // on the poster's own thread.
    void setResponseObserver(ResponseObserver observer);

private:
    struct Shown {
        std::string applicationIdentifier;
        UserNotification notification;
    };
    struct Tap {
        std::string applicationIdentifier;
        NotificationResponse response;
    };

    explicit NotificationPoster(Options options);
    JSON answer(const JSON& message);
    void remember(std::uint32_t id, const PostedNotification& posted);
    void actionInvoked(std::uint32_t id, const std::string& actionKey);
    void closed(std::uint32_t id, std::uint32_t reason);
    void handTaps();

    Options options_;
    std::mutex mutex_;
    std::map<std::uint32_t, Shown> shown_;
    std::map<std::string, std::uint32_t> idsByRequest_;
    ResponseObserver observer_;

    std::condition_variable tapsChanged_;
    std::deque<Tap> taps_;
    bool stopping_ = false;
    std::thread tapThread_;

    std::unique_ptr<DesktopNotificationBackend> desktop_;
    std::unique_ptr<LocalSocketServer> server_;
};

} // namespace platform
