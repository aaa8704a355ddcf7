#include "platform/foundation/MainQueue.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/window/WindowGroup.h"

#include <SDL.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

using namespace platform;

namespace {

// A private X server for the test: Xvfb picks a free display and writes its number to a pipe.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                              "800x600x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

bool xvfbInstalled() {
    for (const char* folder : {"/usr/bin", "/usr/local/bin"})
        if (std::filesystem::exists(std::string(folder) + "/Xvfb"))
            return true;
    return false;
}

void pushClick(unsigned window, int x, int y) {
    for (auto type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = window;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
}

class Counter : public Observable {
public:
    int value() const {
        access();
        return value_;
    }
    void increment() {
        ++value_;
        notifyChanged();
    }

private:
    int value_ = 0;
};

} // namespace

TEST(WindowGroupTest, ClickOnARealWindowRunsTheButtonOrTheClickHandlerAndRedraws) {
    if (!xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);

    auto counter = std::make_shared<Counter>();
    struct Content {
        std::shared_ptr<Counter> counter;
        View body() const {
            return HStack({Button(ButtonAction{"increment", [counter = counter] { counter->increment(); }},
                                  Text::verbatim("tap"))
                               .frame(40, 40),
                           Text::verbatim(std::to_string(counter->value())).frame(40, 40)})
                .frame(100, 40, Alignment::leading);
        }
    };
    std::vector<std::pair<std::string, CGPoint>> clicks;
#if defined(__SANITIZE_ADDRESS__)
    // SDL loads the window system's libraries and unloads them again before the leak check, so what
    // they keep for the life of the process can no longer be told apart from a leak.
    __lsan_disable();
#endif
    {
        WindowGroup windows;
        windows.onClick([&](const std::string& id, CGPoint point) { clicks.push_back({id, point}); });
        windows.show("w1", Content{counter}, RenderOptions{.size = {100, 40}, .label = "w1"});
        windows.runPending();
        EXPECT_EQ(windows.frameCount("w1"), 1);
        double scale = windows.displayScale();

        // On the button: its action runs, and the count it shows changes, so the window draws again.
        pushClick(windows.windowID("w1"), int(20 * scale), int(20 * scale));
        windows.runPending();
        EXPECT_EQ(counter->value(), 1);
        windows.runPending();
        EXPECT_EQ(windows.frameCount("w1"), 2);
        EXPECT_TRUE(clicks.empty());

        // Elsewhere: the click handler hears of it, with the point in points.
        pushClick(windows.windowID("w1"), int(80 * scale), int(20 * scale));
        windows.runPending();
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].first, "w1");
        EXPECT_NEAR(clicks[0].second.x, 80, 1);
        EXPECT_EQ(counter->value(), 1);

        // A block queued from another thread wakes the loop, which stops.
        std::thread([&] { MainQueue::main().async([&] { windows.stop(); }); }).join();
        windows.run();
        windows.remove("w1");
        EXPECT_EQ(windows.frameCount("w1"), 0);
    }
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}
