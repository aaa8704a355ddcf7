// A click on a real widget window: `countbloom host --windows` under a private X server, clicked
// through the X test extension by xdotool, from outside the process as a person would.
#include "core/AppGroup.h"
#include "core/YouTubeService.h"
#include "extension/SubscriberCountEntryView.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/URLOpener.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/widgetkit/WidgetPresentation.h"
#include "tests/extension/ExtensionTesting.h"
#include "tests/extension/VirtualDisplay.h"
#include "tests/store/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tallyfern;
using namespace tftest;

namespace {

// The longest any wait below may take; it only guards against a host that hangs.
constexpr int patienceSeconds = 30;

// A stand-in for the desktop's opener that hands each address to the test through a pipe, so the
// test waits for the address itself instead of for a time.
class RecordingOpener {
public:
    explicit RecordingOpener(const std::filesystem::path& folder)
        : pipe_(folder / "opened.fifo"), program_(folder / "record-opened") {
        mkfifo(pipe_.c_str(), 0600);
        std::ofstream(program_) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << pipe_.string() << "'\n";
        std::filesystem::permissions(program_, std::filesystem::perms::owner_all);
        // Opened before any click: a reader that never had a writer waits instead of seeing an end.
        reader_ = open(pipe_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~RecordingOpener() {
        if (reader_ >= 0)
            close(reader_);
    }
    const std::filesystem::path& program() const { return program_; }

    // The next address opened; none when nothing came in time.
    std::optional<std::string> next() {
        while (received_.find('\n') == std::string::npos) {
            pollfd waiting{reader_, POLLIN, 0};
            if (poll(&waiting, 1, patienceSeconds * 1000) <= 0)
                return std::nullopt;
            char buffer[256];
            auto count = read(reader_, buffer, sizeof buffer);
            if (count > 0)
                received_.append(buffer, static_cast<std::size_t>(count));
            else if (count == 0 || (errno != EAGAIN && errno != EINTR))
                return std::nullopt;
        }
        auto end = received_.find('\n');
        auto line = received_.substr(0, end);
        received_.erase(0, end + 1);
        return line;
    }

    // Whether no other address came in already.
    bool nothingMore() {
        pollfd waiting{reader_, POLLIN, 0};
        return received_.empty() && poll(&waiting, 1, 0) == 0;
    }

private:
    std::filesystem::path pipe_, program_;
    int reader_ = -1;
    std::string received_;
};

class WindowClickTest : public ExtensionTest {
protected:
    void SetUp() override {
        if (!installed("Xvfb") || !installed("xdotool"))
            GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps installs them)";
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        setenv("DISPLAY", display.name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("NOTIFICATIONS_DELIVERY", "inbox", 1);
        setenv(platform::URLOpener::overrideVariable, opener.program().c_str(), 1);
        // The app beside the program declares the scheme of the widgets' links.
        setenv("NOTIFICATIONS_APP_EXECUTABLE", (std::string(TF_BIN_DIR) + "/tallyfern").c_str(), 1);
#if defined(__SANITIZE_ADDRESS__)
        // The window system's libraries keep memory for the life of the process, which the leak
        // check cannot tell from a leak; the windows helper is checked by the window tests.
        std::string options = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        setenv("ASAN_OPTIONS", (options + ":detect_leaks=0").c_str(), 1);
#endif
    }
    void TearDown() override {
        for (const char* name :
             {"DISPLAY", "SDL_VIDEODRIVER", "NOTIFICATIONS_DELIVERY", platform::URLOpener::overrideVariable})
            unsetenv(name);
    }

    // The window's X id once it is shown, and its width in pixels.
    std::pair<std::string, int> shownWindow(const std::string& title) {
        auto found = runToEnd({"timeout", std::to_string(patienceSeconds), "xdotool", "search", "--sync",
                               "--onlyvisible", "--name", "^" + title + "$"});
        auto window = found.out.substr(0, found.out.find('\n'));
        if (found.exitCode != 0 || window.empty())
            return {};
        // A window just mapped may not report its size yet; ask again for a while.
        for (int attempt = 0; attempt < 10 * patienceSeconds; ++attempt) {
            auto geometry = runToEnd({"xdotool", "getwindowgeometry", "--shell", window});
            auto at = geometry.out.find("WIDTH=");
            int width = at == std::string::npos ? 0 : std::atoi(geometry.out.c_str() + at + 6);
            if (width > 0)
                return {window, width};
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {window, 0};
    }

    void click(const std::string& window, platform::CGPoint point, double scale) {
        auto clicked =
            runToEnd({"xdotool", "mousemove", "--window", window, std::to_string(int(point.x * scale)),
                      std::to_string(int(point.y * scale)), "click", "1"});
        ASSERT_EQ(clicked.exitCode, 0) << clicked.err;
    }

    VirtualDisplay display;
    RecordingOpener opener{home.path()};
};

// Where the small widget's refresh button is, laid out as the host lays it out.
platform::CGPoint refreshButtonOf(const YouTubeChannel& record) {
    SimpleEntry entry{platform::Date::now(), record, *platform::UIImage::systemName("person.circle"),
                      WidgetType::subscribers, false};
    auto tree = platform::HeadlessHost().inspect(
        SubscriberCountEntryView{.entry = entry, .widgetFamily = platform::WidgetFamily::systemSmall},
        platform::widgetRenderOptions(platform::WidgetFamily::systemSmall));
    for (const auto& node : tree.nodes)
        if (node.buttonAction && node.buttonAction->perform)
            return {node.frame.midX(), node.frame.midY()};
    ADD_FAILURE() << "the small widget has no button";
    return {};
}

TEST_F(WindowClickTest, TheRefreshButtonReloadsTheWidgetAndAClickElsewhereOpensItsLink) {
    auto record = storedRecord(pebbleAndPine, "Stored name", avatarURL(pebbleAndPine, 240));
    storeChannels({record});
    ASSERT_TRUE(StoreKeys::showWidgetRefreshButton().set(true));
    auto placed = countbloom({"place", "--kind", "SubscriberCount", "--family", "systemSmall"});
    ASSERT_EQ(placed.exitCode, 0) << placed.err;
    auto widget = placed.out.substr(0, placed.out.find('\n'));
    ASSERT_EQ(countbloom({"configure", widget, "--channel", record.id}).exitCode, 0);

    ChildProcess host({std::string(TF_BIN_DIR) + "/countbloom", "host", "--windows"});
    auto [window, width] = shownWindow("SubscriberCount-" + widget);
    ASSERT_FALSE(window.empty()) << "the widget's window was not shown";
    ASSERT_GT(width, 0);
    double scale = width / platform::WidgetPresentation::size(platform::WidgetFamily::systemSmall).width;
    EXPECT_EQ(api.count("statistics"), 1) << "the host's first round";
    // The next round must ask the API again, not the client's cache of the first.
    std::filesystem::remove_all(platform::FileLocations::cachesDirectory() / YouTubeService::cacheName);

    auto button = refreshButtonOf(record);
    click(window, button, scale);
    EXPECT_TRUE(api.waitFor("statistics", 2)) << "the refresh intent's reload reached the host";

    // A point of the widget away from the button: the widget's link.
    platform::CGPoint elsewhere{12, button.y < 85 ? 158.0 : 12.0};
    click(window, elsewhere, scale);
    EXPECT_EQ(opener.next(),
              "tallyfern://" + std::string(pebbleAndPine) + "?widgetType=subscribers_systemSmall");

    host.kill(SIGTERM);
    EXPECT_EQ(host.wait(), 0);
}

} // namespace
