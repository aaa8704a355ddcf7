/*
 * Runs the built program as a child process and checks its exit codes and output. Help must list
 * every form, and each misuse must exit with 2 and print one line that begins with "tallyfern: ".
 * Headless script runs write snapshots or fail with details of the screen. A running instance
 * listens on a socket, and later starts hand it links and notification taps and then exit. Pages
 * open through the two desktop openers, which are recorded as fake programs in the temporary
 * home's bin folder. A windowed variant repeats the handoff under a virtual X display and is
 * skipped when that server is not installed.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/MainQueue.h"
#include "platform/notifications/NotificationRequest.h"
#include "platform/notifications/NotificationResponseListener.h"
#include "tests/platformapp/FakePrograms.h"
#include "tests/store/ChildProcess.h"
#include "tests/support/TemporaryHome.h"
#include "tests/window/VirtualDisplay.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// TF_BIN_DIR is fixed when the tests are built, so the path points at the program built alongside
// them.
const std::string program = std::string(TF_BIN_DIR) + "/tallyfern";
// The socket path a running instance listens on is derived from this identifier.
constexpr const char* appIdentifier = "com.mossvale.Tallyfern";

struct Finished {
    int exitCode = -1;
    std::vector<std::string> lines; // standard output and error together
    // Each line is followed by a newline, which gives one string for substring checks and failure
    // messages.
    std::string text() const {
        std::string all;
        for (const auto& line : lines)
            all += line + "\n";
        return all;
    }
};

Finished runProgram(std::vector<std::string> arguments) {
    // The program path becomes the first argument, as a shell would pass it.
    arguments.insert(arguments.begin(), program);
    tftest::ChildProcess child(arguments, true);
    Finished finished;
    // Output is read to its end before waiting for the exit code.
    finished.lines = child.readAllLines();
    finished.exitCode = child.wait();
    return finished;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string channelPage(const std::string& id) {
    // Reads the channel page setting from the bundle at TF_APP_BUNDLE and appends the id, giving
    // the page the program is expected to open.
    return platform::Bundle(TF_APP_BUNDLE).setting("TALLYFERN_CHANNEL_PAGE_URL") + id;
}

TEST(ProgramTest, HelpListsEveryForm) {
    auto help = runProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Each form is checked as a substring anywhere in the help output.
    for (const char* word : {"URL", "--notification-response JSON", "--headless", "--script FILE",
                             "--snapshots DIR", "--size WxH", "--color-scheme light|dark", "--help"})
        EXPECT_NE(help.text().find(word), std::string::npos) << word;
}

TEST(ProgramTest, BadArgumentsExitWithTwoAndOneLine) {
    // The cases are an unknown flag, a non-link, two links, a missing, empty or unparsable
    // notification response, a script or size without --headless, a repeated flag, snapshots with
    // no script, a bad or zero-width size, an unknown color scheme, and two scripts.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"not a link"},
        {"tallyfern://UCa", "tallyfern://UCb"},
        {"--notification-response"},
        {"--notification-response", "{}"},
        {"--notification-response", "not json"},
        {"--script", "steps.txt"},
        {"--size", "393x852"},
        {"--headless", "--headless"},
        {"--headless", "--snapshots", "out"},
        {"--headless", "--script", "steps.txt", "--size", "big"},
        {"--headless", "--script", "steps.txt", "--size", "0x852"},
        {"--headless", "--script", "steps.txt", "--color-scheme", "blue"},
        {"--headless", "--script", "a.txt", "--script", "b.txt"},
    };
    for (const auto& arguments : cases) {
        std::string shown;
        for (const auto& word : arguments)
            shown += word + " ";
        SCOPED_TRACE(shown);
        auto result = runProgram(arguments);
        EXPECT_EQ(result.exitCode, 2);
        ASSERT_EQ(result.lines.size(), 1u) << result.text();
        // rfind from position zero matches only at the start, so this checks that the line begins
        // with the prefix.
        EXPECT_EQ(result.lines[0].rfind("tallyfern: ", 0), 0u) << result.lines[0];
    }
}

class HeadlessProgramTest : public testing::Test {
protected:
    std::filesystem::path writeScript(const std::string& text) {
        // The script is always written to steps.txt in the temporary home, so a second call
        // overwrites the first.
        auto file = home.path() / "steps.txt";
        std::ofstream(file) << text;
        return file;
    }

    tftest::TemporaryHome home;
};

TEST_F(HeadlessProgramTest, AScriptRunsWithoutADisplayAndWritesItsSnapshots) {
    // The script has a comment line, waits half a second and then takes a snapshot named "first",
    // which must appear as first.png in the snapshots folder.
    auto script = writeScript("# the first screen\nwait 0.5\nsnapshot first\n");
    auto folder = home.path() / "shots";
    std::filesystem::create_directories(folder);
    auto result = runProgram({"--headless", "--script", script.string(), "--snapshots", folder.string(),
                              "--size", "320x640", "--color-scheme", "dark"});
    EXPECT_EQ(result.exitCode, 0) << result.text();
    EXPECT_TRUE(std::filesystem::exists(folder / "first.png"));
}

TEST_F(HeadlessProgramTest, AFailingStepExitsNonZeroWithTheScreensContents) {
    // The expectation on the second line fails, and the output must name that line, the missing
    // text, and "on screen" for the screen's contents.
    auto script = writeScript("wait 0.5\nexpect \"Nothing Shows This Text\"\n");
    auto result = runProgram({"--headless", "--script", script.string()});
    EXPECT_EQ(result.exitCode, 1);
    auto text = result.text();
    EXPECT_NE(text.find("line 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Nothing Shows This Text"), std::string::npos) << text;
    EXPECT_NE(text.find("on screen"), std::string::npos) << text;
}

TEST_F(HeadlessProgramTest, AMissingScriptIsAnError) {
    // A script path that does not exist ends the run with exit code 1 and a single line of output.
    auto result = runProgram({"--headless", "--script", (home.path() / "none.txt").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.lines.size(), 1u) << result.text();
}

// The app as the desktop runs it: one process, reached by later starts over its socket, opening
// pages through the desktop's opener (a fake one that logs what it is given).
class RunningProgramTest : public testing::Test {
protected:
    // The fake gio and xdg-open in the home's bin folder record the arguments they are given.
    RunningProgramTest() : programs(home.path() / "bin") {
        programs.recording("gio");
        programs.recording("xdg-open");
    }

    // Both openers' arguments are merged, so a check passes whichever one the app used.
    std::vector<std::string> opened() const {
        auto lines = programs.arguments("gio");
        auto more = programs.arguments("xdg-open");
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    }
    bool waitUntilOpened(const std::string& url) const {
        return tftest::runMainQueueUntil([&] { return contains(opened(), url); });
    }
    static bool waitUntilListening() {
        // The socket file appearing shows that the running instance has started listening.
        auto socket = platform::NotificationResponseListener::socketPath(appIdentifier);
        return tftest::runMainQueueUntil([&] { return std::filesystem::exists(socket); });
    }
    // A clean exit on SIGTERM returns 0, which the tests expect.
    static int stop(tftest::ChildProcess& app) {
        app.kill(SIGTERM);
        return app.wait();
    }

    tftest::TemporaryHome home;
    tftest::FakePrograms programs;
};

TEST_F(RunningProgramTest, ALaterStartHandsItsLinkAndTapToTheRunningAppAndEnds) {
    // This headless instance is the one that later starts must reach.
    tftest::ChildProcess app({program, "--headless"}, true);
    ASSERT_TRUE(waitUntilListening());

    auto link = runProgram({"tallyfern://UCFBmANGxCWPEhjRhvqcitqB?widgetType=SubscriberCount_systemMedium"});
    EXPECT_EQ(link.exitCode, 0) << link.text();
    // A later start that hands over its link exits with 0 and prints nothing.
    EXPECT_TRUE(link.lines.empty()) << link.text();
    EXPECT_TRUE(waitUntilOpened(channelPage("UCFBmANGxCWPEhjRhvqcitqB")))
        << ::testing::PrintToString(opened());

    platform::NotificationResponse response;
    response.notification.request.identifier = "milestone-UCQEZRqLbgxWKzJxMrkN8EU2";
    response.notification.request.content.userInfo = {{"type", "milestone_notification"},
                                                      {"channelId", "UCQEZRqLbgxWKzJxMrkN8EU2"}};
    // The tap travels as the notification response launch argument followed by the response's
    // encoded JSON.
    auto tap =
        runProgram({platform::NotificationResponse::launchArgument, platform::encodeJSON(response.encode())});
    EXPECT_EQ(tap.exitCode, 0) << tap.text();
    EXPECT_TRUE(waitUntilOpened(channelPage("UCQEZRqLbgxWKzJxMrkN8EU2")))
        << ::testing::PrintToString(opened());

    EXPECT_EQ(stop(app), 0);
}

TEST_F(RunningProgramTest, AFirstStartWithALinkOpensItAfterLaunching) {
    // Here the link is given to the first start itself, so the page opens after that process
    // launches, with no handoff.
    tftest::ChildProcess app(
        {program, "--headless", "tallyfern://UCKMl4bPq57CuuFgvDh4D9x2?widgetType=ViewCount_systemSmall"},
        true);
    EXPECT_TRUE(waitUntilOpened(channelPage("UCKMl4bPq57CuuFgvDh4D9x2")))
        << ::testing::PrintToString(opened());
    EXPECT_EQ(stop(app), 0);
}

// The window under a private X server: a later start reaches it the same way and the window
// closes on SIGTERM.
TEST(WindowProgramTest, TheWindowAnswersALaterStartAndClosesOnTerminate) {
    // The windowed run needs the virtual display server, so the test is skipped when it is
    // missing.
    if (!tftest::VirtualDisplay::installed())
        GTEST_SKIP() << "Xvfb is not installed";
    tftest::VirtualDisplay display;
    ASSERT_FALSE(display.name().empty());
    tftest::TemporaryHome home;
    tftest::FakePrograms programs(home.path() / "bin");
    programs.recording("gio");

    // Without --headless the program opens a window.
    tftest::ChildProcess app({program}, true);
    auto socket = platform::NotificationResponseListener::socketPath(appIdentifier);
    ASSERT_TRUE(tftest::runMainQueueUntil([&] { return std::filesystem::exists(socket); }));
    auto link = runProgram({"tallyfern://UCatG_Yx-fEANvSUYmw9zFWk?widgetType=SubscriberCount_systemLarge"});
    EXPECT_EQ(link.exitCode, 0) << link.text();
    EXPECT_TRUE(tftest::runMainQueueUntil(
        [&] { return contains(programs.arguments("gio"), channelPage("UCatG_Yx-fEANvSUYmw9zFWk")); }));

    app.kill(SIGTERM);
    EXPECT_EQ(app.wait(), 0);
}

} // namespace
