// The widget host across real processes: the generic program with the shelf bundle.
#include "platform/foundation/JSON.h"
#include "platform/imageio/ImageSource.h"
#include "platform/notifications/LocalSocket.h"
#include "platform/notifications/NotificationInbox.h"
#include "platform/notifications/NotificationPosterClient.h"
#include "platform/widgetkit/WidgetCenter.h"
#include "platform/widgetkit/WidgetHost.h"
#include "platform/widgetkit/WidgetStateFile.h"
#include "tests/store/ChildProcess.h"
#include "tests/support/TemporaryHome.h"
#include "tests/widgetkit/WidgetKitTesting.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using namespace platform;
using tftest::runToEnd;

class WidgetProgramTest : public testing::Test {
protected:
    // The helper bundle logs its timeline requests to this file; the "never" policy means reloads
    // come only from requests.
    void SetUp() override {
        setenv("WIDGETKIT_TEST_LOG", log.c_str(), 1);
        setenv("WIDGETKIT_TEST_POLICY", "never", 1);
    }
    void TearDown() override {
        unsetenv("WIDGETKIT_TEST_LOG");
        unsetenv("WIDGETKIT_TEST_POLICY");
    }

    tftest::Finished run(std::vector<std::string> arguments) {
        // Every command runs the helper program with the given arguments.
        arguments.insert(arguments.begin(), program);
        return runToEnd(arguments);
    }
    std::string place(const std::string& kind = "Shelf", const std::string& family = "systemSmall") {
        auto placed = run({"place", "--kind", kind, "--family", family});
        EXPECT_EQ(placed.status, 0) << placed.errors;
        // The first line of output is the new widget's identifier.
        return placed.output.substr(0, placed.output.find('\n'));
    }
    int timelinesLogged() {
        int count = 0;
        for (const auto& line : tftest::recordedLines(log))
            count += line.rfind("timeline ", 0) == 0;
        return count;
    }
    // Reads the host's output up to the next line that says the widget was shown.
    static void expectShown(tftest::ChildProcess& host, const std::string& identifier) {
        auto line = host.readLine();
        ASSERT_TRUE(line) << "the host ended or hung";
        EXPECT_EQ(*line, "shown " + identifier);
    }

    tftest::TemporaryHome home;
    std::filesystem::path log = home.path() / "requests.log";
    std::string program = tftest::helperPath("widgetkit_test_host");
};

TEST_F(WidgetProgramTest, CommandsPlaceConfigureListRequestAndRender) {
    EXPECT_EQ(place(), "1");
    auto choices = run({"configure", "1"});
    EXPECT_EQ(choices.status, 0);
    // One line per choice, in the form identifier, tab, display name.
    EXPECT_EQ(choices.output, "oak\tOak shelf\nelm\tElm shelf\n");
    auto configured = run({"configure", "1", "--shelf", "elm"});
    EXPECT_EQ(configured.status, 0) << configured.errors;
    EXPECT_EQ(configured.output, "Widget 1 shows Elm shelf\n");
    auto listed = run({"list"});
    EXPECT_NE(listed.output.find("1\tShelf\tsystemSmall\tElm shelf\t"), std::string::npos) << listed.output;

    auto timeline = run({"timeline", "1"});
    ASSERT_EQ(timeline.status, 0) << timeline.errors;
    auto json = parseJSON(timeline.output);
    // This is the first timeline request, so the entry records request 1.
    EXPECT_EQ(json["entry"], (JSON{{"shelf", "Elm shelf"}, {"request", 1}}));
    EXPECT_EQ(json["reloadPolicy"], "never");
    EXPECT_TRUE(json["reloadDate"].is_null());

    // The family's size in points, at the scale asked for.
    struct Case {
        std::vector<std::string> options;
        int width, height;
    };
    // The family's point size times the scale gives pixels: 170 at scale 1, 340 at scale 2, and
    // 158 for the compact size at scale 1.
    const std::vector<Case> cases = {
        {{"--scale", "1"}, 170, 170},
        {{"--scale", "2", "--color-scheme", "dark"}, 340, 340},
        {{"--scale", "1", "--size", "compact", "--rendering-mode", "accented"}, 158, 158}};
    for (const auto& testCase : cases) {
        auto file = home.path() / "widget.png";
        std::vector<std::string> arguments = {"render", "1", "-o", file.string()};
        arguments.insert(arguments.end(), testCase.options.begin(), testCase.options.end());
        auto rendered = run(arguments);
        ASSERT_EQ(rendered.status, 0) << rendered.errors;
        std::ifstream in(file, std::ios::binary);
        auto bitmap =
            decodeImage(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->width, testCase.width);
        EXPECT_EQ(bitmap->height, testCase.height);
    }
    // Identifier 1 is still taken, so the next placement gets 2.
    EXPECT_EQ(place("Shelf", "systemMedium"), "2");
    auto medium = run(
        {"render", "2", "-o", (home.path() / "medium.png").string(), "--scale", "1", "--size", "compact"});
    ASSERT_EQ(medium.status, 0) << medium.errors;
    EXPECT_TRUE(tftest::isWholePNG(home.path() / "medium.png"));

    EXPECT_EQ(run({"remove", "1"}).status, 0);
    EXPECT_EQ(run({"list"}).output.find("Elm shelf"), std::string::npos);
}

TEST_F(WidgetProgramTest, BadArgumentsExitWithTwoAndFailuresWithOneInOneLine) {
    // Widget 1 exists, so commands naming it reach their own checks, while 99 fails as unknown.
    place();
    const std::vector<std::pair<std::vector<std::string>, int>> cases = {
        {{"frobnicate"}, 2},
        {{"place", "--kind", "Shelf"}, 2},
        {{"place", "--kind", "Shelf", "--family", "huge"}, 2},
        {{"place", "--kind", "Shelf", "--family", "systemSmall", "--colour"}, 2},
        {{"list", "extra"}, 2},
        {{"timeline"}, 2},
        {{"render", "1"}, 2},
        {{"render", "1", "-o", "x.png", "--scale", "big"}, 2},
        {{"render", "1", "-o", "x.png", "--color-scheme", "blue"}, 2},
        {{"render", "1", "-o", "x.png", "--rendering-mode", "sepia"}, 2},
        {{"configure", "1", "--colour", "red"}, 2},
        {{"notifications", "open"}, 2},
        {{"host", "--bogus"}, 2},
        {{"place", "--kind", "Cupboard", "--family", "systemSmall"}, 1},
        {{"place", "--kind", "Plain", "--family", "systemMedium"}, 1},
        {{"remove", "99"}, 1},
        {{"timeline", "99"}, 1},
        {{"configure", "99"}, 1},
        {{"render", "1", "-o", "/nonexistent/folder/x.png"}, 1},
        {{"notifications", "open", "nothing"}, 1},
        {{"reload", "--kind", "Cupboard"}, 1},
    };
    for (const auto& [arguments, expected] : cases) {
        std::string shown;
        for (const auto& argument : arguments)
            shown += argument + " ";
        SCOPED_TRACE(shown);
        auto finished = run(arguments);
        // A sanitizer's own report at exit is not the program's message.
        if (auto report = finished.errors.find("\n-----"); report != std::string::npos)
            finished.errors.resize(report + 1);
        EXPECT_EQ(finished.status, expected) << finished.errors;
        // Exactly one newline means a single-line message.
        EXPECT_EQ(std::count(finished.errors.begin(), finished.errors.end(), '\n'), 1) << finished.errors;
    }
    auto refused = run({"place", "--kind", "Plain", "--family", "systemMedium"});
    EXPECT_NE(refused.errors.find("supported: systemSmall"), std::string::npos) << refused.errors;

    auto help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command :
         {"host", "place", "configure", "list", "remove", "timeline", "render", "reload", "notifications"})
        EXPECT_NE(help.output.find(std::string("\n  ") + command), std::string::npos) << command;
}

TEST_F(WidgetProgramTest, AReloadRequestedByAnotherProcessReachesTheRunningHost) {
    place();
    // watch keeps the host running and prints "shown <identifier>" each time it shows a widget.
    tftest::ChildProcess host({program, "watch"});
    expectShown(host, "1");
    EXPECT_EQ(timelinesLogged(), 1);

    // The reload is sent from this process, and the host answers it with a second timeline
    // request.
    ASSERT_TRUE(WidgetCenter::shared().reloadTimelines("Shelf"));
    expectShown(host, "1");
    EXPECT_EQ(timelinesLogged(), 2);

    // A widget placed by another process is picked up at once too.
    EXPECT_EQ(place("Plain"), "2");
    expectShown(host, "2");
    host.kill(SIGTERM);
    EXPECT_EQ(host.wait(), 0);
}

TEST_F(WidgetProgramTest, APendingReloadIsAppliedOnceWhenTheHostStarts) {
    place();
    ASSERT_TRUE(WidgetCenter::shared().reloadTimelines("Shelf"));
    // With no host running, the request waits in the pending file.
    ASSERT_GT(std::filesystem::file_size(WidgetCenter::pendingRequestsPath()), 0u);

    tftest::ChildProcess host({program, "watch"});
    expectShown(host, "1");
    // On start, the host empties the pending file and logs only one timeline, so the pending
    // reload and the first showing share a single request.
    EXPECT_EQ(std::filesystem::file_size(WidgetCenter::pendingRequestsPath()), 0u);
    EXPECT_EQ(timelinesLogged(), 1);
    host.kill(SIGTERM);
    EXPECT_EQ(host.wait(), 0);
}

TEST_F(WidgetProgramTest, ASecondHostSaysOneIsRunningAndExitsWithOne) {
    place();
    tftest::ChildProcess host({program, "watch"});
    expectShown(host, "1");
    // While the first host lives, a second one is refused.
    auto second = run({"host", "--once"});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.errors.find("already running"), std::string::npos) << second.errors;
    host.kill(SIGTERM);
    EXPECT_EQ(host.wait(), 0);

    // Once the first host has ended, a single-round host runs normally.
    auto alone = run({"host", "--once"});
    EXPECT_EQ(alone.status, 0) << alone.errors;
}

TEST_F(WidgetProgramTest, AHostKilledDuringARoundLeavesEveryPictureWholeAndTheStateReadable) {
    constexpr int widgets = 6;
    for (int i = 0; i < widgets; ++i)
        place();
    tftest::ChildProcess host({program, "watch"});
    for (int i = 1; i <= widgets; ++i)
        expectShown(host, std::to_string(i));
    // Rounds one after another; the kill lands while the third one draws.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(WidgetCenter::shared().reloadAllTimelines());
        // The third round waits for only two widgets before the kill, so the kill comes while the
        // remaining four may still be drawing.
        for (int i = 1; i <= (round == 2 ? 2 : widgets); ++i)
            expectShown(host, std::to_string(i));
    }
    host.kill(SIGKILL);
    // wait reports a death by signal as the negative signal number.
    EXPECT_EQ(host.wait(), -SIGKILL);

    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(WidgetHost::imageFolder()))
        if (entry.path().extension() == ".png") {
            ++pictures;
            EXPECT_TRUE(tftest::isWholePNG(entry.path())) << entry.path();
        }
    // There must be one picture per widget, and every .png must be whole.
    EXPECT_EQ(pictures, widgets);
    std::vector<std::string> problems;
    // Reading the state after the kill yields all six widgets and no problem reports.
    WidgetStateFile state([&](const std::string& message) { problems.push_back(message); });
    EXPECT_EQ(state.read().widgets.size(), static_cast<std::size_t>(widgets));
    EXPECT_TRUE(problems.empty());

    // The lock died with the host, and the next one replaces its socket.
    auto next = run({"host", "--once"});
    EXPECT_EQ(next.status, 0) << next.errors;
}

TEST_F(WidgetProgramTest, TheHostPostsTheNotificationsOfOtherProcesses) {
    setenv("NOTIFICATIONS_DELIVERY", "inbox", 1);
    auto record = home.path() / "app.txt";
    setenv("NOTIFICATIONS_APP_EXECUTABLE", tftest::writeRecordingProgram(home.path(), record).c_str(), 1);
    PostedNotification posted;
    posted.applicationIdentifier = "com.example.Shelves";
    posted.applicationName = "Shelves";
    posted.notification.request.identifier = "oak-full";
    posted.notification.request.content.title = "Oak shelf is full";
    posted.notification.request.content.body = "No room for more";
    // With no host listening, posting throws.
    EXPECT_THROW(NotificationPosterClient::post(posted), LocalSocketNotListening);

    place();
    tftest::ChildProcess host({program, "watch"});
    expectShown(host, "1");
    // With the host running, the post is accepted and routed to the inbox.
    EXPECT_EQ(NotificationPosterClient::post(posted), DeliveryRoute::inbox);
    auto listed = run({"notifications"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.output.find("oak-full\tcom.example.Shelves\t"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("\tOak shelf is full\tNo room for more\n"), std::string::npos)
        << listed.output;

    // Opening starts the recorded app executable and removes the notification from the inbox.
    auto opened = run({"notifications", "open", "oak-full"});
    EXPECT_EQ(opened.status, 0) << opened.errors;
    EXPECT_EQ(opened.output, "The app was started with the notification.\n");
    EXPECT_TRUE(NotificationInbox().deliveredNotifications().empty());
    host.kill(SIGTERM);
    EXPECT_EQ(host.wait(), 0);
    unsetenv("NOTIFICATIONS_DELIVERY");
    unsetenv("NOTIFICATIONS_APP_EXECUTABLE");
}

} // namespace
