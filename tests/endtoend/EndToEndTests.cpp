// The whole system across its real processes: the app adds a channel with its milestone switch on,
// the widget host refreshes the channel's widget and posts the crossed milestone, and a click on
// the notification starts the app, which opens the channel's page through the desktop's opener.
#include "core/ChannelStorageService.h"
#include "core/MilestoneNotificationService.h"
#include "platform/foundation/Bundle.h"
#include "platform/notifications/NotificationResponseListener.h"
#include "tests/platformapp/FakePrograms.h"
#include "tests/store/ChildProcess.h"
#include "tests/support/SampleAPI.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TemporaryHome.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace tallyfern;

namespace {

const std::string binFolder = TF_BIN_DIR;
const std::string gardenNotes = "UCM_XOhazHoWJL0pq_Pkw_5F";

struct Finished {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string text() const {
        std::string all;
        for (const auto& line : lines)
            all += line + "\n";
        return all;
    }
};

Finished run(const std::vector<std::string>& arguments) {
    tftest::ChildProcess child(arguments, true);
    Finished finished;
    finished.lines = child.readAllLines();
    finished.exitCode = child.wait();
    return finished;
}

// The first launch as a user goes through it: onboarding, the search, the add, the switch.
const char* addWithMilestones = R"(tap "Continue"
tap "Continue"
tap "Get Started"
wait 1
type "garden"
tap "Submit"
await "Garden Notes" 30
tap "Add Garden Notes"
await "milestoneSwitch" 30
tap "milestoneSwitch"
wait 0.5
)";

// Checks `done` until it holds, for at most a minute: the sanitizer builds start and end slowly.
template <class Predicate> bool waitUntil(Predicate done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The app started by the click is no child of the test: once ended it may stay a zombie until
// whoever adopted it reaps it, so a zombie counts as ended.
bool hasEnded(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    return !(status >> pidField >> name >> state) || state == "Z";
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class EndToEndTest : public testing::Test {
protected:
    EndToEndTest() : programs(home.path() / "programs") {
        programs.recording("gio");
        programs.recording("xdg-open");
        tftest::useAppBundle();
        // Clicked, the notification starts the app; headless here, as there is no display.
        // Its output goes to a log, so that it does not hold the clicking program's output open.
        std::ofstream(launcher) << "#!/bin/sh\necho $$ > '" << pidFile.string() << "'\nexec '" << binFolder
                                << "/tallyfern' --headless \"$@\" </dev/null >'"
                                << (home.path() / "app.log").string() << "' 2>&1\n";
        std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    }

    bool waitUntilOpened(const std::string& url) const {
        return waitUntil([&] {
            auto lines = programs.arguments("gio");
            auto more = programs.arguments("xdg-open");
            lines.insert(lines.end(), more.begin(), more.end());
            return std::find(lines.begin(), lines.end(), url) != lines.end();
        });
    }

    tftest::TemporaryHome home;
    tftest::SampleAPI api;
    tftest::FakePrograms programs;
    std::filesystem::path launcher = home.path() / "launch-tallyfern";
    std::filesystem::path pidFile = home.path() / "tallyfern.pid";
    tftest::ScopedVariable authorization{"NOTIFICATIONS_AUTHORIZATION", "allow"};
    tftest::ScopedVariable delivery{"NOTIFICATIONS_DELIVERY", "inbox"};
    tftest::ScopedVariable app{"NOTIFICATIONS_APP_EXECUTABLE", launcher.c_str()};
};

TEST_F(EndToEndTest, AnAddedChannelsMilestoneNotificationOpensItsPage) {
    auto script = home.path() / "add.script";
    std::ofstream(script) << addWithMilestones;
    auto added = run({binFolder + "/tallyfern", "--headless", "--script", script.string()});
    ASSERT_EQ(added.exitCode, 0) << added.text();
    auto stored = ChannelStorageService().storedChannels();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().channelId, gardenNotes);
    EXPECT_TRUE(stored.front().milestoneEnabled);

    // The count the channel had when the widget last saw it lies below a milestone it has passed.
    auto& milestones = MilestoneNotificationService::shared();
    std::int64_t current = std::stoll(stored.front().subCount);
    std::int64_t earlier = current / 2;
    ASSERT_TRUE(MilestoneNotificationService::crossedMilestone(earlier, current));
    milestones.setLastKnownSubCounts({{gardenNotes, earlier}});

    std::string countbloom = binFolder + "/countbloom";
    auto placed = run({countbloom, "place", "--kind", "SubscriberCount", "--family", "systemSmall"});
    ASSERT_EQ(placed.exitCode, 0) << placed.text();
    ASSERT_EQ(placed.lines.size(), 1u) << placed.text();
    auto configured = run({countbloom, "configure", placed.lines.front(), "--channel", stored.front().id});
    ASSERT_EQ(configured.exitCode, 0) << configured.text();
    auto round = run({countbloom, "host", "--once"});
    ASSERT_EQ(round.exitCode, 0) << round.text();
    EXPECT_EQ(milestones.lastKnownSubCounts()[gardenNotes], current);

    auto inbox = run({countbloom, "notifications"});
    ASSERT_EQ(inbox.exitCode, 0) << inbox.text();
    ASSERT_EQ(inbox.lines.size(), 1u) << inbox.text();
    EXPECT_NE(inbox.text().find("Garden Notes reached"), std::string::npos) << inbox.text();
    std::string notification = inbox.lines.front().substr(0, inbox.lines.front().find('\t'));

    auto clicked = run({countbloom, "notifications", "open", notification});
    ASSERT_EQ(clicked.exitCode, 0) << clicked.text();
    std::string page = platform::Bundle(TF_APP_BUNDLE).setting("TALLYFERN_CHANNEL_PAGE_URL") + gardenNotes;
    EXPECT_TRUE(waitUntilOpened(page)) << page;

    // The app started by the click keeps running, as on the desktop, and serves later starts on its
    // socket once launched; then it ends on SIGTERM.
    pid_t started = 0;
    std::ifstream(pidFile) >> started;
    ASSERT_GT(started, 0);
    auto socket = platform::NotificationResponseListener::socketPath(
        platform::Bundle(TF_APP_BUNDLE).bundleIdentifier().value_or(""));
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(socket); }));
    ::kill(started, SIGTERM);
    bool ended = waitUntil([&] { return hasEnded(started); });
    if (!ended)
        ::kill(started, SIGKILL);
    EXPECT_TRUE(ended) << readAll(home.path() / "app.log");
}

} // namespace
