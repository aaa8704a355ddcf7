#pragma once

#include "platform/notifications/LocalSocket.h"
#include "platform/notifications/NotificationRequest.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "tests/support/PrivateSessionBus.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sdbus-c++/sdbus-c++.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tftest {

struct NotifyCall {
    std::string sender;
    std::string appName;
    std::uint32_t replacesId = 0;
    std::string summary;
    std::string body;
    std::vector<std::string> actions;
    std::map<std::string, sdbus::Variant> hints;
    std::uint32_t id = 0;
};

// A notification server on a bus, as small as the tests need: it records Notify calls, answers
// GetCapabilities with the capabilities it is given (or never, when it hangs), and sends
// ActionInvoked and NotificationClosed to the connection that posted, as real servers do.
class FakeNotificationServer {
public:
    struct Options {
        std::vector<std::string> capabilities{"actions", "body"};
        bool hangs = false;
    };

    // From now on Notify is never answered.
    void hangNotify();

    FakeNotificationServer(const std::string& busAddress, Options options);
    explicit FakeNotificationServer(const std::string& busAddress)
        : FakeNotificationServer(busAddress, Options{}) {}
    ~FakeNotificationServer();

    // The calls so far, once there are at least count of them (waits a bounded time).
    std::vector<NotifyCall> waitForCalls(std::size_t count);
    void invokeAction(const NotifyCall& call, const std::string& actionKey);
    void close(const NotifyCall& call, std::uint32_t reason);
    // Sends the closing from the server's own thread just before it answers the next Notify, so
    // that the poster has handled it by the time that call returns.
    void closeBeforeNextReply(const NotifyCall& call, std::uint32_t reason);

private:
    Options options_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<NotifyCall> calls_;
    std::vector<sdbus::Result<std::vector<std::string>>> unanswered_;
    std::vector<sdbus::Result<std::uint32_t>> unansweredNotify_;
    bool hangsNotify_ = false;
    std::uint32_t nextId_ = 1;
    std::optional<std::pair<NotifyCall, std::uint32_t>> pendingClose_;
};

// The app's side in a test: records what the centre hands its delegate, and stops the main queue
// at each response so that a test can run the queue until one arrives.
class RecordingDelegate : public platform::UserNotificationCenterDelegate {
public:
    platform::PresentationOptions presentation = platform::PresentationOptions::banner |
                                                 platform::PresentationOptions::list |
                                                 platform::PresentationOptions::sound;
    std::vector<platform::UserNotification> presented;
    std::vector<platform::NotificationResponse> responses;

    void willPresent(const platform::UserNotification& notification,
                     std::function<void(platform::PresentationOptions)> completionHandler) override;
    void didReceive(const platform::NotificationResponse& response,
                    std::function<void()> completionHandler) override;
};

// Runs the main queue until something stops it, or for at most seconds.
void runMainQueue(double seconds = 20);

// Collects messages that child processes send to a socket of the test (the helper program started
// as the app sends the response it was launched with).
class MessageCollector {
public:
    explicit MessageCollector(std::filesystem::path socket);
    const std::filesystem::path& path() const { return server_->path(); }
    // The messages so far, once there are at least count of them (waits a bounded time).
    std::vector<platform::JSON> waitForMessages(std::size_t count);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<platform::JSON> messages_;
    std::unique_ptr<platform::LocalSocketServer> server_;
};

// A milestone-style request for tests.
platform::NotificationRequest sampleRequest(const std::string& identifier = "milestone_UC123_1000");

// The helper program of the tests (posts as another process, or plays the app when started with a
// response).
std::filesystem::path testToolPath();

} // namespace tftest
