#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Views.h"
#include "platform/ui/window/AppHost.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TemporaryHome.h"
#include "tests/window/DesktopTest.h"
#include "tests/window/FakePortal.h"
#include "tests/window/ShownPixel.h"
#include "tests/window/SyntheticEvents.h"
#include "tests/window/VirtualDisplay.h"

#include <SDL.h>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

using namespace platform;
using tftest::FakePortal;

using tftest::ScopedVariable;

using namespace tftest;

namespace {

bool shows(AppHost& app, const std::string& text) {
    return app.host().tree().text(text) != nullptr;
}

// Turns of the loop under the test clock, which moves a frame at a time: what an animation needs.
// The frames drawn.
int runFrames(AppHost& app, TestClock& clock, int turns) {
    int before = app.frameCount();
    for (int i = 0; i < turns; ++i) {
        clock.advance(1.0 / 60);
        app.runPending();
    }
    return app.frameCount() - before;
}

struct Counter {
    View body(ViewContext& context) const {
        auto taps = context.state("taps", 0);
        return VStack({View(Text::verbatim("taps " + std::to_string(*taps))),
                       View(Button("Add", [taps] { taps.set(*taps + 1); }))});
    }
};

// A name edited in a sheet; the screen behind it shows what the binding holds.
struct NameScreen {
    View body(ViewContext& context) const {
        auto name = context.state("name", std::string());
        auto editing = context.state("editing", false);
        auto binding = name.binding();
        return VStack({View(Text::verbatim("name: " + *name)),
                       View(Button("Edit", [editing] { editing.set(true); }))})
            .sheet(editing.binding(), [binding] {
                return View(VStack({View(Text("Your Name")), View(TextField("Name", binding))}).padding(20));
            });
    }
};

// A text that fades out over half a second.
struct Fader {
    View body(ViewContext& context) const {
        auto faded = context.state("faded", false);
        return VStack({View(Text("Hello").opacity(*faded ? 0 : 1)), View(Button("Fade", [faded] {
                           withAnimation(Animation::linear(0.5), [faded] { faded.set(true); });
                       }))});
    }
};

struct MotionReport {
    View body(ViewContext& context) const {
        return Text(context.environment().reduceMotion ? "reduced motion" : "full motion");
    }
};

} // namespace

class AppHostTest : public tftest::DesktopTest {};

TEST_F(AppHostTest, ATapChangesStateInOneFrameAndAnIdleWindowDrawsNone) {
    AppHost app(Counter{}, options());
    app.runPending();
    ASSERT_TRUE(shows(app, "taps 0"));
    int frames = app.frameCount();
    EXPECT_EQ(frames, 1);

    click(app, "Add");
    app.runPending();
    app.runPending();
    EXPECT_TRUE(shows(app, "taps 1"));
    EXPECT_EQ(app.frameCount(), frames + 1);

    // The loop sleeps through a stretch of real time with nothing to show.
    MainQueue::main().asyncAfter(0.3, [&app] { app.stop(); });
    app.run();
    EXPECT_EQ(app.frameCount(), frames + 1);
}

TEST_F(AppHostTest, TextGoesToTheFocusedFieldAndEscapeClosesItsSheet) {
    ScopedTestClock clock;
    AppHost app(NameScreen{}, options());
    std::uint32_t id = app.window().windowID();
    app.runPending();
    EXPECT_FALSE(SDL_IsTextInputActive());

    click(app, "Edit");
    runFrames(app, *clock, 30);
    ASSERT_TRUE(shows(app, "Your Name"));
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(app.textInputRect(), std::nullopt);

    click(app, [](const LayoutNode& node) { return node.accessibilityLabel == "Name"; });
    app.runPending();
    app.runPending();
    EXPECT_TRUE(SDL_IsTextInputActive()) << "a focused field takes text";
    ASSERT_TRUE(app.textInputRect());
    CGRect emptyCaret = *app.textInputRect();

    push(typed(id, "Hi"));
    push(composing(id, "ka", 2));
    app.runPending();
    EXPECT_TRUE(shows(app, "Hika")) << "the composition shows in place";
    EXPECT_TRUE(shows(app, "name: Hi")) << "but is not yet in the binding";
    ASSERT_TRUE(app.textInputRect());
    EXPECT_GT(app.textInputRect()->origin.x, emptyCaret.origin.x)
        << "the input method's window follows the caret";
    EXPECT_NEAR(app.textInputRect()->origin.y, emptyCaret.origin.y, 0.5);

    push(composing(id, "", 0));
    push(typed(id, "か"));
    app.runPending();
    EXPECT_TRUE(shows(app, "name: Hiか"));

    push(keyDown(id, SDLK_ESCAPE));
    app.runPending();
    runFrames(app, *clock, 60);
    EXPECT_FALSE(shows(app, "Your Name"));
    EXPECT_TRUE(shows(app, "name: Hiか"));
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field has the focus any more";
    EXPECT_EQ(app.textInputRect(), std::nullopt);
}

TEST_F(AppHostTest, AnAnimationDrawsAFramePerRefreshUntilItEndsThenNone) {
    ScopedTestClock clock;
    AppHost app(Fader{}, options());
    app.runPending();
    EXPECT_EQ(runFrames(app, *clock, 10), 0);

    click(app, "Fade");
    // Half a second at sixty frames a second, give or take the first and the last.
    int frames = runFrames(app, *clock, 45);
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 32);
    EXPECT_EQ(app.host().tree().text("Hello")->opacity, 0);
    EXPECT_EQ(runFrames(app, *clock, 30), 0);
}

TEST_F(AppHostTest, AResizeLaysTheViewOutAgainInOneFrame) {
    AppHost app(Text("Centred"), options({300, 400}));
    app.runPending();
    const LayoutNode* text = app.host().tree().text("Centred");
    ASSERT_TRUE(text);
    EXPECT_NEAR(text->frame.origin.x + text->frame.size.width / 2, 150, 0.5);
    int frames = app.frameCount();

    double units = app.window().unitsPerPoint();
    push(windowEvent(app.window().windowID(), SDL_WINDOWEVENT_SIZE_CHANGED, int(std::lround(500 * units)),
                     int(std::lround(200 * units))));
    app.runPending();
    app.runPending();
    EXPECT_EQ(app.frameCount(), frames + 1);
    const LayoutTree& tree = app.host().tree();
    EXPECT_EQ(tree.canvasSize, (CGSize{500, 200}));
    text = tree.text("Centred");
    ASSERT_TRUE(text);
    EXPECT_NEAR(text->frame.origin.x + text->frame.size.width / 2, 250, 0.5);
    EXPECT_NEAR(text->frame.origin.y + text->frame.size.height / 2, 100, 0.5);
}

TEST_F(AppHostTest, FollowsTheDesktopsColourSchemeAndMotionWhileItRuns) {
    AppHost app(MotionReport{}, options());
    app.runPending();
    EXPECT_EQ(app.host().options().colorScheme, ColorScheme::light);
    EXPECT_TRUE(shows(app, "full motion"));
    EXPECT_EQ(tftest::shownPixel(app.window().windowID(), 5, 5), (std::array<int, 3>{255, 255, 255}));

    portal_->change(colorSchemeSetting.first, colorSchemeSetting.second, 1u);
    portal_->change(animationsSetting.first, animationsSetting.second, false);
    // The portal's signals arrive on the bus's thread; give them a few seconds at most.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(app.appearance() == Appearance{ColorScheme::dark, true}) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        app.runPending();
    }
    app.runPending();
    EXPECT_EQ(app.host().options().colorScheme, ColorScheme::dark);
    EXPECT_TRUE(shows(app, "reduced motion"));
    EXPECT_EQ(tftest::shownPixel(app.window().windowID(), 5, 5), (std::array<int, 3>{0, 0, 0}))
        << "the dark system background";
}

TEST_F(AppHostTest, TheEnvironmentWinsOverTheDesktop) {
    ScopedVariable scheme("TALLYFERN_COLOR_SCHEME", "dark");
    ScopedVariable motion("TALLYFERN_REDUCE_MOTION", "1");
    AppHost app(MotionReport{}, options());
    app.runPending();
    EXPECT_EQ(app.host().options().colorScheme, ColorScheme::dark);
    EXPECT_TRUE(shows(app, "reduced motion"));
}
