#include "tests/window/DesktopTest.h"

#include "tests/window/SyntheticEvents.h"

#include <SDL.h>
#include <chrono>
#include <cmath>
#include <thread>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tftest {

using namespace platform;

void DesktopTest::SetUp() {
    if (!VirtualDisplay::installed())
        GTEST_SKIP() << "Xvfb is not installed";
    display_.emplace();
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    bus_.emplace(busFolder_.path() / "bus");
    portal_.emplace(bus_->address(),
                    FakePortal::Settings{{colorSchemeSetting, 2u}, {animationsSetting, true}},
                    FakePortal::Options{});
#if defined(__SANITIZE_ADDRESS__)
    // SDL loads the window system's libraries and unloads them again before the leak check.
    __lsan_disable();
#endif
}

void DesktopTest::TearDown() {
#if defined(__SANITIZE_ADDRESS__)
    if (display_)
        __lsan_enable();
#endif
}

AppHostOptions DesktopTest::options(CGSize size, std::string title) const {
    AppHostOptions result;
    result.title = std::move(title);
    result.size = size;
    result.scale = 1;
    result.busAddress = bus_->address();
    return result;
}

NodeTest withText(const std::string& text) {
    return [text](const LayoutNode& node) { return node.text && node.text->text == text; };
}

void click(AppHost& app, const NodeTest& matches) {
    const LayoutTree& tree = app.host().tree();
    for (const auto& node : tree.nodes) {
        if (!matches(node))
            continue;
        double units = app.window().unitsPerPoint();
        int x = int(std::lround((node.frame.origin.x + node.frame.size.width / 2) * units));
        int y = int(std::lround((node.frame.origin.y + node.frame.size.height / 2) * units));
        std::uint32_t id = app.window().windowID();
        push(button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y));
        push(button(id, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y));
        app.runPending();
        return;
    }
    FAIL() << "nothing to click in\n" << tree;
}

bool runUntil(platform::AppHost& app, const std::function<bool()>& condition, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        app.runPending();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void runFor(platform::AppHost& app, double seconds) {
    runUntil(
        app, [] { return false; }, seconds);
}

} // namespace tftest
