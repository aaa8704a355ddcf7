#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/window/AppWindow.h"
#include "platform/ui/window/EventTranslation.h"
#include "tests/support/ScopedVariable.h"
#include "tests/window/ShownPixel.h"
#include "tests/window/SyntheticEvents.h"
#include "tests/window/VirtualDisplay.h"

#include <SDL.h>
#include <array>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace platform;

using tftest::ScopedVariable;

using namespace tftest;

namespace {

using Phase = PointerEvent::Phase;
using Button = PointerEvent::Button;

constexpr double clockStart = 1'767'225'600;

// A frame of one colour, premultiplied, as the renderer makes them.
Bitmap filled(CGSize size, double scale, std::uint32_t pixel) {
    Bitmap bitmap;
    bitmap.width = static_cast<int>(size.width * scale);
    bitmap.height = static_cast<int>(size.height * scale);
    bitmap.stride = bitmap.width * 4;
    bitmap.pixels.resize(static_cast<std::size_t>(bitmap.stride) * bitmap.height);
    auto* pixels = reinterpret_cast<std::uint32_t*>(bitmap.pixels.data());
    std::fill(pixels, pixels + bitmap.width * bitmap.height, pixel);
    return bitmap;
}

} // namespace

class AppWindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!tftest::VirtualDisplay::installed())
            GTEST_SKIP() << "Xvfb is not installed";
        display_.emplace();
        ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
#if defined(__SANITIZE_ADDRESS__)
        // SDL loads the window system's libraries and unloads them again before the leak check, so
        // what they keep for the life of the process can no longer be told apart from a leak.
        __lsan_disable();
#endif
    }
    void TearDown() override {
#if defined(__SANITIZE_ADDRESS__)
        if (display_)
            __lsan_enable();
#endif
    }

    std::optional<tftest::VirtualDisplay> display_;
};

TEST_F(AppWindowTest, InputArrivesInPointsWithWholePressesAndFocusChangesArePosted) {
    ScopedTestClock clock(Date{clockStart});
    std::vector<std::string> posted;
    auto& center = NotificationCenter::defaultCenter();
    auto resign = center.addObserver(NotificationNames::applicationWillResignActive,
                                     [&](const Notification& n) { posted.push_back(n.name); });
    auto enter = center.addObserver(NotificationNames::applicationWillEnterForeground,
                                    [&](const Notification& n) { posted.push_back(n.name); });
    AppWindow window(AppWindowOptions{.title = "events", .size = {200, 100}, .scale = 2});
    std::vector<Event> received;
    window.onEvent([&](const Event& event) { received.push_back(event); });
    window.runPending();
    ASSERT_EQ(window.scale(), 2);
    std::uint32_t id = window.windowID();
    const double t = clockStart;

    struct Step {
        const char* name;
        SDL_Event event;
        std::vector<Event> delivered;
        std::vector<std::string> posted; // all so far
    };
    const std::string resigned(NotificationNames::applicationWillResignActive);
    const std::string entered(NotificationNames::applicationWillEnterForeground);
    const Step steps[] = {
        {"the first focus is the launch", windowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED), {}, {}},
        {"hovering", motion(id, 0, 30, 30), {}, {}},
        {"a release without a press", button(id, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 30), {}, {}},
        {"a press",
         button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 40),
         {PointerEvent{Phase::began, {10, 20}, Button::primary, t}},
         {}},
        {"a second button during the press",
         button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 30),
         {},
         {}},
        {"the drag",
         motion(id, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 60, 40),
         {PointerEvent{Phase::moved, {30, 20}, Button::primary, t}},
         {}},
        {"the second button's release", button(id, SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 60, 40), {}, {}},
        {"the release",
         button(id, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 60, 40),
         {PointerEvent{Phase::ended, {30, 20}, Button::primary, t}},
         {}},
        {"the wheel", wheelUp(id, 100, 100), {ScrollEvent{{50, 50}, {0, -pointsPerWheelNotch}, false}}, {}},
        {"a shortcut", keyDown(id, SDLK_c, KMOD_LCTRL), {KeyEvent{Key::c, {.control = true}, true}}, {}},
        {"typing", typed(id, "ü"), {TextInputEvent{"ü"}}, {}},
        {"a right press",
         button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10),
         {PointerEvent{Phase::began, {5, 5}, Button::secondary, t}},
         {}},
        {"the focus leaves during the press",
         windowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST),
         {PointerEvent{Phase::cancelled, {5, 5}, Button::secondary, t}},
         {resigned}},
        {"the cancelled press's release",
         button(id, SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10),
         {},
         {resigned}},
        {"the focus leaves again", windowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST), {}, {resigned}},
        {"the focus comes back", windowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED), {}, {resigned, entered}},
        {"another window's focus", windowEvent(id + 1, SDL_WINDOWEVENT_FOCUS_LOST), {}, {resigned, entered}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        received.clear();
        push(step.event);
        window.runPending();
        window.runPending();
        EXPECT_EQ(received, step.delivered);
        EXPECT_EQ(posted, step.posted);
    }
    EXPECT_TRUE(window.isActive());
}

TEST_F(AppWindowTest, DrawsOneFramePerRequestAtItsSizeAndScale) {
    AppWindow window(AppWindowOptions{.title = "frames", .scale = 1});
    std::vector<std::pair<CGSize, double>> requests;
    // Red at half coverage, premultiplied: on the window's white it shows as a light red.
    window.onDraw([&](CGSize size, double scale) {
        requests.push_back({size, scale});
        return filled(size, scale, 0x80800000u);
    });
    window.runPending();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, (CGSize{393, 852}));
    EXPECT_EQ(requests[0].second, 1);
    EXPECT_EQ(tftest::shownPixel(window.windowID(), 10, 10), (std::array<int, 3>{255, 127, 127}));

    // Many requests in one turn make one frame; none make none.
    window.setNeedsDisplay();
    window.setNeedsDisplay();
    window.setNeedsDisplay();
    window.runPending();
    window.runPending();
    EXPECT_EQ(window.frameCount(), 2);

    // A request from another thread wakes the sleeping loop.
    std::thread other([&] {
        window.setNeedsDisplay();
        MainQueue::main().async([&] { window.stop(); });
    });
    window.run();
    other.join();
    window.runPending();
    EXPECT_EQ(window.frameCount(), 3);

    // A resized window draws at its new size in points.
    push(windowEvent(window.windowID(), SDL_WINDOWEVENT_SIZE_CHANGED, 300, 200));
    window.runPending();
    EXPECT_EQ(window.size(), (CGSize{300, 200}));
    EXPECT_EQ(requests.back().first, (CGSize{300, 200}));
    EXPECT_EQ(window.frameCount(), 4);
    EXPECT_EQ(requests.size(), 4u);
}

TEST_F(AppWindowTest, ClosingOrQuittingEndsTheLoopWhichSleepsUntilTheNextDeadline) {
    for (bool quits : {false, true}) {
        SCOPED_TRACE(quits ? "quit" : "close");
        AppWindow window(AppWindowOptions{.title = "closing", .size = {100, 100}, .scale = 1});
        std::uint32_t id = window.windowID();
        // The loop sleeps until this block falls due, then the block closes the window.
        MainQueue::main().asyncAfter(0.05, [id, quits] {
            SDL_Event event{};
            if (quits)
                event.type = SDL_QUIT;
            else
                event = windowEvent(id, SDL_WINDOWEVENT_CLOSE);
            push(event);
        });
        window.run();
        EXPECT_FALSE(window.isOpen());
    }
}

TEST_F(AppWindowTest, TakesItsScaleFromTheOptionsTheVariableOrTheDisplay) {
    struct Case {
        const char* name;
        std::optional<std::string> variable;
        std::optional<double> option;
        std::optional<double> expected; // none: the display's
    };
    const Case cases[] = {
        {"the variable", "1.5", std::nullopt, 1.5},
        {"the option wins over the variable", "2", 3, 3},
        {"a variable that is no number", "big", std::nullopt, std::nullopt},
        {"a variable of zero", "0", std::nullopt, std::nullopt},
        {"a negative variable", "-2", std::nullopt, std::nullopt},
        {"a variable beyond any display", "40", std::nullopt, std::nullopt},
        {"no variable", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ScopedVariable variable("TALLYFERN_SCALE", testCase.variable);
        testing::internal::CaptureStderr();
        AppWindow window(AppWindowOptions{.title = "scale", .size = {100, 60}, .scale = testCase.option});
        testing::internal::GetCapturedStderr();
        double expected = testCase.expected.value_or(EventLoop::displayDensityScale());
        EXPECT_EQ(window.scale(), expected);
        int width = 0, height = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(window.windowID()), &width, &height);
        EXPECT_EQ(width, std::lround(100 * expected));
        EXPECT_EQ(height, std::lround(60 * expected));

        // Clicks are in points at that scale.
        std::vector<Event> received;
        window.onEvent([&](const Event& event) { received.push_back(event); });
        push(button(window.windowID(), SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, int(std::lround(30 * expected)),
                    int(std::lround(12 * expected))));
        window.runPending();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_NEAR(std::get<PointerEvent>(received[0]).location.x, 30, 0.01);
        EXPECT_NEAR(std::get<PointerEvent>(received[0]).location.y, 12, 0.01);
    }
}
