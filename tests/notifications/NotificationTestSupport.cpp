#include "tests/notifications/NotificationTestSupport.h"

#include "platform/foundation/MainQueue.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace tftest {

namespace {

const char* const interfaceName = "org.freedesktop.Notifications";
constexpr auto boundedWait = std::chrono::seconds(20);

} // namespace

FakeNotificationServer::FakeNotificationServer(const std::string& busAddress, Options options)
    : options_(std::move(options)) {
    connection_ = sdbus::createSessionBusConnectionWithAddress(busAddress);
    connection_->requestName("org.freedesktop.Notifications");
    object_ = sdbus::createObject(*connection_, "/org/freedesktop/Notifications");
    object_->registerMethod("GetCapabilities")
        .onInterface(interfaceName)
        .implementedAs([this](sdbus::Result<std::vector<std::string>>&& result) {
            // sdbus-c++ calls handlers under its own lock; so nothing calls into it under mutex_.
            std::unique_lock lock(mutex_);
            if (options_.hangs) {
                unanswered_.push_back(std::move(result));
                return;
            }
            auto capabilities = options_.capabilities;
            lock.unlock();
            result.returnResults(capabilities);
        });
    object_->registerMethod("Notify")
        .onInterface(interfaceName)
        .implementedAs([this](sdbus::Result<std::uint32_t>&& result, const std::string& appName,
                              std::uint32_t replacesId, const std::string&, const std::string& summary,
                              const std::string& body, const std::vector<std::string>& actions,
                              const std::map<std::string, sdbus::Variant>& hints, std::int32_t) {
            std::string sender = object_->getCurrentlyProcessedMessage()->getSender();
            std::unique_lock lock(mutex_);
            auto closing = std::exchange(pendingClose_, std::nullopt);
            NotifyCall call{sender, appName, replacesId, summary,
                            body,   actions, hints,      replacesId != 0 ? replacesId : nextId_++};
            calls_.push_back(call);
            changed_.notify_all();
            bool hangs = hangsNotify_;
            if (hangs)
                unansweredNotify_.push_back(std::move(result));
            lock.unlock();
            if (closing)
                close(closing->first, closing->second);
            if (!hangs)
                result.returnResults(call.id);
        });
    object_->registerMethod("CloseNotification").onInterface(interfaceName).implementedAs([](std::uint32_t) {
    });
    object_->registerSignal("ActionInvoked")
        .onInterface(interfaceName)
        .withParameters<std::uint32_t, std::string>();
    object_->registerSignal("NotificationClosed")
        .onInterface(interfaceName)
        .withParameters<std::uint32_t, std::uint32_t>();
    object_->finishRegistration();
    connection_->enterEventLoopAsync();
}

FakeNotificationServer::~FakeNotificationServer() {
    connection_->leaveEventLoop();
    // Dropping an unanswered call goes through sdbus-c++, so it happens outside mutex_.
    std::vector<sdbus::Result<std::vector<std::string>>> unanswered;
    std::vector<sdbus::Result<std::uint32_t>> unansweredNotify;
    {
        std::lock_guard lock(mutex_);
        unanswered.swap(unanswered_);
        unansweredNotify.swap(unansweredNotify_);
    }
    unanswered.clear();
    unansweredNotify.clear();
    object_.reset();
    connection_.reset();
}

std::vector<NotifyCall> FakeNotificationServer::waitForCalls(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, boundedWait, [&] { return calls_.size() >= count; });
    return calls_;
}

void FakeNotificationServer::invokeAction(const NotifyCall& call, const std::string& actionKey) {
    auto signal = object_->createSignal(interfaceName, "ActionInvoked");
    signal.setDestination(call.sender);
    signal << call.id << actionKey;
    object_->emitSignal(signal);
}

void FakeNotificationServer::close(const NotifyCall& call, std::uint32_t reason) {
    auto signal = object_->createSignal(interfaceName, "NotificationClosed");
    signal.setDestination(call.sender);
    signal << call.id << reason;
    object_->emitSignal(signal);
}

void FakeNotificationServer::hangNotify() {
    std::lock_guard lock(mutex_);
    hangsNotify_ = true;
}

void FakeNotificationServer::closeBeforeNextReply(const NotifyCall& call, std::uint32_t reason) {
    std::lock_guard lock(mutex_);
    pendingClose_ = {call, reason};
}

void RecordingDelegate::willPresent(const platform::UserNotification& notification,
                                    std::function<void(platform::PresentationOptions)> completionHandler) {
    presented.push_back(notification);
    completionHandler(presentation);
}

void RecordingDelegate::didReceive(const platform::NotificationResponse& response,
                                   std::function<void()> completionHandler) {
    responses.push_back(response);
    completionHandler();
    platform::MainQueue::main().stop();
}

void runMainQueue(double seconds) {
    platform::MainQueue::main().asyncAfter(seconds, [] { platform::MainQueue::main().stop(); });
    platform::MainQueue::main().run();
}

MessageCollector::MessageCollector(std::filesystem::path socket) {
    server_ = std::make_unique<platform::LocalSocketServer>(
        std::move(socket),
        [this](const platform::JSON& message) {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
            changed_.notify_all();
            return platform::JSON{{"received", true}};
        },
        std::chrono::seconds(5));
}

std::vector<platform::JSON> MessageCollector::waitForMessages(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, boundedWait, [&] { return messages_.size() >= count; });
    return messages_;
}

platform::NotificationRequest sampleRequest(const std::string& identifier) {
    platform::NotificationContent content;
    content.title = "Milestone Reached!";
    content.body = "Sample reached 1,000 subscribers!";
    content.sound = platform::NotificationSound::defaultSound();
    content.userInfo = {{"channelId", "UC123"},
                        {"channelName", "Sample"},
                        {"milestone", 1000},
                        {"type", "milestone_notification"}};
    return {identifier, content};
}

std::filesystem::path testToolPath() {
    return std::filesystem::path(TF_BIN_DIR) / "notification_test_tool";
}

} // namespace tftest
