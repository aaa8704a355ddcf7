#include "platform/notifications/LocalSocket.h"
#include "platform/notifications/NotificationError.h"
#include "platform/notifications/NotificationInbox.h"
#include "platform/notifications/NotificationPoster.h"
#include "platform/notifications/NotificationResponseListener.h"
#include "tests/notifications/NotificationTestSupport.h"
#include "tests/support/TemporaryHome.h"

#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using platform::AuthorizationStatus;
using platform::NotificationError;
using platform::NotificationInbox;
using platform::NotificationPoster;

namespace {

struct ToolResult {
    int exitCode = -1;
    std::string output;
};

// Runs the helper program as the widget extension posting a notification.
ToolResult postFromAnotherProcess(const std::string& identifier) {
    std::vector<std::string> arguments{tftest::testToolPath().string(),
                                       "post",
                                       TF_EXTENSION_BUNDLE,
                                       identifier,
                                       "Milestone Reached!",
                                       "Other reached 100 subscribers!",
                                       R"({"channelId": "UCother", "type": "milestone_notification"})"};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = 0;
    int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    ToolResult result;
    if (error == 0) {
        char buffer[512];
        ssize_t n;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            result.output.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(pipeFds[0]);
    return result;
}

class HandOverTest : public testing::Test {
protected:
    HandOverTest() { center.setAuthorizationStatus(AuthorizationStatus::authorized); }

    std::shared_ptr<NotificationPoster> startPoster() {
        NotificationPoster::Options options;
        options.busAddress = bus.address();
        options.attachToCenter = false;
        return NotificationPoster::start(options);
    }

    tftest::TemporaryHome home;
    tftest::PrivateSessionBus bus{home.path() / "bus"};
    platform::UserNotificationCenter center;
    NotificationInbox inbox;
};

TEST_F(HandOverTest, AnotherProcessPostsThroughTheRunningPosterAndTheTapComesBack) {
    tftest::FakeNotificationServer server(bus.address());
    auto poster = startPoster();
    auto delegate = std::make_shared<tftest::RecordingDelegate>();
    center.setDelegate(delegate);
    platform::NotificationResponseListener listener(center, "com.mossvale.Tallyfern");

    auto result = postFromAnotherProcess("milestone_UCother_100");
    EXPECT_EQ(result.exitCode, 0) << result.output;

    auto calls = server.waitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].appName, "Tallyfern");
    EXPECT_EQ(calls[0].body, "Other reached 100 subscribers!");
    EXPECT_TRUE(inbox.deliveredNotifications().empty());

    // The poster, not the process that has already exited, hears of the tap.
    server.invokeAction(calls[0], "default");
    tftest::runMainQueue();
    ASSERT_EQ(delegate->responses.size(), 1u);
    EXPECT_EQ(delegate->responses[0].notification.request.identifier, "milestone_UCother_100");
    EXPECT_EQ(delegate->responses[0].notification.request.content.userInfo["channelId"], "UCother");
}

TEST_F(HandOverTest, WithoutAPosterAnotherProcessUsesTheInbox) {
    auto result = postFromAnotherProcess("milestone_UCother_100");
    EXPECT_EQ(result.exitCode, 0) << result.output;

    auto delivered = inbox.deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].applicationIdentifier, "com.mossvale.Tallyfern");
    EXPECT_EQ(delivered[0].notification.request.content.userInfo["channelId"], "UCother");
}

TEST_F(HandOverTest, ThreadsPostingAtOnceAreAllDelivered) {
    tftest::FakeNotificationServer server(bus.address());
    auto poster = startPoster();
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            try {
                platform::PostedNotification posted{"com.mossvale.Tallyfern",
                                                    "Tallyfern",
                                                    {{1}, tftest::sampleRequest("id-" + std::to_string(i))}};
                if (platform::NotificationPosterClient::post(posted) != platform::DeliveryRoute::desktop)
                    ++failures;
            } catch (const std::exception&) {
                ++failures;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(server.waitForCalls(8).size(), 8u);
}

TEST_F(HandOverTest, OnlyOnePosterRunsAndALeftoverSocketIsReplaced) {
    // A socket file left behind by a poster that died.
    {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, NotificationPoster::socketPath().c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    auto poster = startPoster();
    try {
        startPoster();
        FAIL() << "expected an error";
    } catch (const NotificationError& error) {
        EXPECT_EQ(error.errorCode(), NotificationError::Code::hostNotAnswering);
    }
    platform::PostedNotification posted{
        "com.mossvale.Tallyfern", "Tallyfern", {{1}, tftest::sampleRequest()}};
    EXPECT_EQ(platform::NotificationPosterClient::post(posted), platform::DeliveryRoute::inbox);
}

TEST_F(HandOverTest, NonsenseIsAnsweredWithAnErrorAndThePosterCarriesOn) {
    auto poster = startPoster();
    auto valid =
        platform::PostedNotification{"com.mossvale.Tallyfern", "Tallyfern", {{1}, tftest::sampleRequest()}}
            .encode();
    auto escaping = valid;
    escaping["application"] = "../../elsewhere";
    const platform::JSON messages[] = {
        {{"hello", 1}},
        {{"post", {{"application", "com.example"}}}},
        {{"post", escaping}},
        platform::JSON::array({1, 2}),
    };
    for (const auto& message : messages) {
        auto reply = platform::exchangeLocalMessage(NotificationPoster::socketPath(), message,
                                                    std::chrono::seconds(5));
        EXPECT_TRUE(reply.contains("error")) << message.dump();
    }
    EXPECT_TRUE(inbox.deliveredNotifications().empty());
    auto reply = platform::exchangeLocalMessage(NotificationPoster::socketPath(), {{"post", valid}},
                                                std::chrono::seconds(5));
    EXPECT_EQ(reply.value("delivered", ""), "inbox");
}

} // namespace
