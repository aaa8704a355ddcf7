#include "platform/foundation/MainQueue.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/window/WindowGroup.h"
#include "tests/window/ShownPixel.h"
#include "tests/window/VirtualDisplay.h"

#include <SDL.h>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace platform;

namespace {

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
    if (!tftest::VirtualDisplay::installed())
        GTEST_SKIP() << "Xvfb is not installed";
    tftest::VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";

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

        // A half-covered pixel shows half its colour on the window's black, not a quarter.
        windows.show("w2", Rectangle().fill(Color(1, 0, 0).opacity(0.5)).frame(10, 10),
                     RenderOptions{.size = {10, 10}, .label = "w2"});
        windows.runPending();
        auto shown = tftest::shownPixel(windows.windowID("w2"), 2, 2);
        EXPECT_NEAR(shown[0], 128, 1);
        EXPECT_EQ(shown[1], 0);
        EXPECT_EQ(shown[2], 0);
        windows.remove("w2");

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
