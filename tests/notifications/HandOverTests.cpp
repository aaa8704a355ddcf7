#include "platform/foundation/FileLocations.h"
#include "platform/notifications/LocalSocket.h"
#include "platform/notifications/NotificationError.h"
#include "platform/notifications/NotificationInbox.h"
#include "platform/notifications/NotificationResponseListener.h"
#include "platform/notifications/desktop/NotificationPoster.h"
#include "tests/notifications/NotificationTestSupport.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TemporaryHome.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using platform::AuthorizationStatus;
using platform::FileLocations;
using platform::NotificationError;
using platform::NotificationInbox;
using platform::NotificationPoster;

using tftest::ScopedVariable;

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

sockaddr_un addressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    return address;
}

int connectTo(const std::filesystem::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto address = addressOf(path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends one space every 100 ms, each well within any per-read time-out, until the other end
// closes the connection; true then, false when it gave up after 30 s without being cut. Only a
// hang-up ends the wait (no events asked for): a peer that merely ended its sending is not gone.
bool trickleUntilCut(int fd) {
    for (int sent = 0; sent < 300; ++sent) {
        if (::send(fd, " ", 1, MSG_NOSIGNAL) != 1)
            return true;
        pollfd waiting{fd, 0, 0};
        if (::poll(&waiting, 1, 100) > 0)
            return true;
    }
    return false;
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

TEST(LocalSocketServing, ATricklingSenderIsCutAtItsDeadlineWhileOthersAreAnswered) {
    tftest::TemporaryHome home;
    auto path = FileLocations::runtimeDirectory() / "serving";
    platform::LocalSocketServer server(
        path,
        [](const platform::JSON& message) {
            return platform::JSON{{"echo", message}};
        },
        std::chrono::milliseconds(500));
    int trickler = connectTo(path);
    ASSERT_GE(trickler, 0);
    ASSERT_EQ(::send(trickler, "{", 1, MSG_NOSIGNAL), 1);
    bool cut = false;
    std::thread trickling([&] { cut = trickleUntilCut(trickler); });

    // Answered while the trickling sender still holds its connection.
    for (int n = 0; n < 3; ++n) {
        try {
            EXPECT_EQ(platform::exchangeLocalMessage(path, {{"n", n}}, std::chrono::seconds(5)),
                      (platform::JSON{{"echo", {{"n", n}}}}));
        } catch (const std::exception& error) {
            ADD_FAILURE() << "not answered beside the trickling sender: " << error.what();
            break;
        }
    }
    trickling.join();
    ::close(trickler);
    EXPECT_TRUE(cut) << "the whole message must arrive before the deadline, however steadily it comes";
}

TEST(LocalSocketServing, AReplyThatTricklesIsGivenUpAtTheDeadline) {
    tftest::TemporaryHome home;
    auto path = FileLocations::runtimeDirectory() / "trickling-server";
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto address = addressOf(path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    bool cut = false;
    std::thread serving([&] {
        int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        char buffer[256];
        while (::recv(client, buffer, sizeof buffer, 0) > 0) {
        }
        ::send(client, "{", 1, MSG_NOSIGNAL);
        cut = trickleUntilCut(client);
        ::close(client);
    });
    EXPECT_THROW(platform::exchangeLocalMessage(path, {{"hello", 1}}, std::chrono::milliseconds(500)),
                 NotificationError);
    serving.join();
    ::close(listener);
    EXPECT_TRUE(cut);
}

TEST_F(HandOverTest, ARuntimeFolderOpenToOthersIsRefusedAndNoSocketIsMade) {
    auto folder = FileLocations::runtimeDirectory();
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    EXPECT_THROW(FileLocations::runtimeDirectory(), platform::UnsafeRuntimeDirectory);
    try {
        startPoster();
        ADD_FAILURE() << "expected an error";
    } catch (const NotificationError& error) {
        EXPECT_EQ(error.errorCode(), NotificationError::Code::hostNotAnswering);
        EXPECT_NE(error.detail().find("open to other users"), std::string::npos) << error.detail();
    }
    EXPECT_THROW(platform::NotificationResponseListener(center, "com.mossvale.Tallyfern"), NotificationError);
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    EXPECT_TRUE(startPoster());
}

TEST(RuntimeFolder, OutsideAPrivateHomeItIsMadePrivateAndCheckedEveryTime) {
    tftest::TemporaryHome home;
    ScopedVariable noOverride("TALLYFERN_HOME", nullptr);
    auto shared = home.path() / "shared-tmp";
    std::filesystem::create_directories(shared);
    ScopedVariable temporary("TMPDIR", shared.c_str());
    auto runtime = home.path() / "xdg-runtime";
    std::filesystem::create_directories(runtime);

    struct Case {
        const char* xdgRuntimeDir;
        std::filesystem::path folder;
    };
    for (const auto& [xdg, folder] : std::initializer_list<Case>{
             {nullptr, shared / ("homescreen-" + std::to_string(::geteuid()))},
             {"relative/ignored", shared / ("homescreen-" + std::to_string(::geteuid()))},
             {runtime.c_str(), runtime / "homescreen"},
         }) {
        ScopedVariable variable("XDG_RUNTIME_DIR", xdg);
        std::filesystem::remove_all(folder);
        EXPECT_EQ(FileLocations::runtimeDirectory(), folder);
        struct stat info {};
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
        EXPECT_EQ(info.st_uid, ::geteuid());

        // Made by someone else beforehand: open to others, or a link to a folder elsewhere.
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        EXPECT_THROW(FileLocations::runtimeDirectory(), platform::UnsafeRuntimeDirectory) << folder;
        std::filesystem::remove(folder);
        auto elsewhere = home.path() / "elsewhere";
        std::filesystem::create_directories(elsewhere);
        std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_all);
        std::filesystem::create_directory_symlink(elsewhere, folder);
        EXPECT_THROW(FileLocations::runtimeDirectory(), platform::UnsafeRuntimeDirectory) << folder;
        std::filesystem::remove(folder);
    }
}

} // namespace
