// The real countbloom program against the real sample API, one process per command.
#include "platform/foundation/JSON.h"
#include "tests/extension/ExtensionTesting.h"
#include "tests/support/ScopedVariable.h"

#include <filesystem>

using namespace tallyfern;
using namespace tftest;

namespace {

class ProgramTest : public testing::Test {
protected:
    ProgramTest() {
        record = storedRecord(pebbleAndPine, "Stored name");
        storeChannels({record});
    }

    std::string place(const std::string& kind, const std::string& family) {
        auto placed = countbloom({"place", "--kind", kind, "--family", family});
        EXPECT_EQ(placed.exitCode, 0) << placed.err;
        auto id = placed.out.substr(0, placed.out.find('\n'));
        EXPECT_FALSE(id.empty());
        return id;
    }

    TemporaryHome home;
    SampleAPI api;
    YouTubeChannel record;
};

TEST_F(ProgramTest, PlaceConfigureTimelineRenderAndList) {
    auto widget = place("ViewCount", "systemSmall");

    auto choices = countbloom({"configure", widget});
    EXPECT_EQ(choices.exitCode, 0) << choices.err;
    EXPECT_NE(choices.out.find(record.id), std::string::npos) << choices.out;
    EXPECT_NE(choices.out.find("Stored name"), std::string::npos) << choices.out;

    auto configured = countbloom({"configure", widget, "--channel", record.id});
    ASSERT_EQ(configured.exitCode, 0) << configured.err;

    auto timeline = countbloom({"timeline", widget});
    ASSERT_EQ(timeline.exitCode, 0) << timeline.err;
    auto printed = platform::parseJSON(timeline.out);
    auto entry = printed.contains("entry") ? printed["entry"] : printed;
    EXPECT_EQ(entry["channel"]["channelName"], "Pebble & Pine") << timeline.out;
    EXPECT_EQ(entry["widgetType"], "views") << timeline.out;
    EXPECT_EQ(entry["shouldRetrySoon"], false) << timeline.out;
    EXPECT_EQ(storedChannels().at(0).channelName, "Pebble & Pine") << "written back by the other process";

    auto file = home.path() / "small.png";
    auto rendered = countbloom({"render", widget, "-o", file.string(), "--scale", "2"});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);

    auto listed = countbloom({"list"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find(widget), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("Pebble & Pine"), std::string::npos) << listed.out;

    EXPECT_EQ(countbloom({"remove", widget}).exitCode, 0);
    EXPECT_EQ(countbloom({"list"}).out.find(widget), std::string::npos);
}

TEST_F(ProgramTest, AFailedFetchIsAnEntryToRetryNotAFailure) {
    auto widget = place("SubscriberCount", "accessoryRectangular");
    ASSERT_EQ(countbloom({"configure", widget, "--channel", record.id}).exitCode, 0);
    api.control("status=503");
    auto timeline = countbloom({"timeline", widget});
    ASSERT_EQ(timeline.exitCode, 0) << timeline.err;
    auto printed = platform::parseJSON(timeline.out);
    auto entry = printed.contains("entry") ? printed["entry"] : printed;
    EXPECT_EQ(entry["channel"]["channelName"], "Stored name");
    EXPECT_EQ(entry["shouldRetrySoon"], true);
}

TEST_F(ProgramTest, ExitCodes) {
    auto widget = place("CombinedCount", "systemMedium");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    const Case cases[] = {
        {{"--help"}, 0},
        {{"no-such-command"}, 2},
        {{"place", "--kind"}, 2},
        {{"render", widget}, 2},
        {{"render", widget, "-o", (home.path() / "x.png").string(), "--scale", "many"}, 2},
        {{"place", "--kind", "CombinedCount", "--family", "systemSmall"}, 1},
        {{"place", "--kind", "NoSuchKind", "--family", "systemSmall"}, 1},
        {{"timeline", "no-such-widget"}, 1},
        {{"render", widget, "-o", "/nonexistent-folder/x.png"}, 1},
    };
    for (const auto& test : cases) {
        auto finished = countbloom(test.arguments);
        std::string shown;
        for (const auto& argument : test.arguments)
            shown += argument + " ";
        EXPECT_EQ(finished.exitCode, test.exitCode) << shown << "\n" << finished.err;
        if (test.exitCode != 0) {
            EXPECT_FALSE(finished.err.empty()) << shown;
            EXPECT_EQ(std::count(finished.err.begin(), finished.err.end(), '\n'), 1) << shown << finished.err;
        }
    }
}

// Only the host talks to the desktop's bus; every library loaded costs the extension's commands
// resident memory before they do any work. The loader's own log says what each process loaded.
TEST_F(ProgramTest, OnlyTheHostLoadsTheNotificationBus) {
    auto widget = place("SubscriberCount", "systemSmall");
    ASSERT_EQ(countbloom({"configure", widget, "--channel", record.id}).exitCode, 0);
    ScopedVariable loaderLog("LD_DEBUG", "libs");
    ScopedVariable noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    struct Case {
        std::vector<std::string> arguments;
        bool loadsBus;
    };
    const Case cases[] = {
        {{"list"}, false},
        {{"timeline", widget}, false},
        {{"render", widget, "-o", (home.path() / "small.png").string()}, false},
        {{"host", "--once"}, true},
    };
    for (const auto& test : cases) {
        auto finished = countbloom(test.arguments);
        auto shown = test.arguments.front();
        EXPECT_EQ(finished.exitCode, 0) << shown << "\n" << finished.err;
        for (const char* library : {"libsdbus-c++", "libsystemd"})
            EXPECT_EQ(finished.err.find(library) != std::string::npos, test.loadsBus)
                << shown << ": " << library;
    }
}

} // namespace
