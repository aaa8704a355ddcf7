// Animated changes, transitions and Reduce Motion, through the interactive host on the test clock.
#include "platform/foundation/MainQueue.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Views.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/ui/DriverSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using tftest::framesAskedFor;

namespace {

RenderOptions canvas(bool reduceMotion = false) {
    RenderOptions options;
    options.size = {300, 400};
    if (reduceMotion)
        options.environment = [](EnvironmentValues& environment) { environment.reduceMotion = true; };
    return options;
}

// A box that moves 200 points down, with or without an animation, and a text that fades.
struct Mover {
    View body(ViewContext& context) const {
        auto down = context.state("down", false);
        auto faded = context.state("faded", false);
        return VStack(
            {View(HStack({View(Button("animate",
                                      [down] {
                                          withAnimation(Animation::easeInOut(1.0),
                                                        [down] { down.set(!*down); });
                                      })),
                          View(Button("jump", [down] { down.set(!*down); })),
                          View(Button("fade",
                                      [faded] {
                                          withAnimation(Animation::linear(1.0),
                                                        [faded] { faded.set(!*faded); });
                                      }))})),
             View(Text("Hello").opacity(*faded ? 0 : 1).accessibilityIdentifier("hello")),
             View(View(Color::red())
                      .frame(40, 40)
                      .accessibilityIdentifier("box")
                      .offset(0, *down ? 200 : 0)
                      .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top}))});
    }
};

// Taps a text where it is shown now: a tap by text would wait for running animations to end.
void tapMidAnimation(UIDriver& driver, const std::string& text) {
    CGRect frame = driver.screen().text(text)->frame;
    driver.tap(CGPoint{frame.midX(), frame.midY()});
}

CGFloat boxY(UIDriver& driver) {
    return driver.screen().find("box")->frame.minY();
}

TEST(AnimationTests, FramesFollowTheEaseInOutCurve) {
    struct Case {
        double elapsed;
        CGFloat low, high; // of the box's way down, in points
    };
    // Ease-in-out is symmetric: exactly half way at half the time, slow at both ends.
    std::vector<Case> cases{{0, 0, 0},        {0.25, 5, 40},   {0.5, 99.5, 100.5},
                            {0.75, 160, 195}, {1.0, 200, 200}, {1.5, 200, 200}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.elapsed);
        UIDriver driver(View(Mover{}), canvas());
        CGFloat start = boxY(driver);
        driver.tap("animate");
        driver.advance(row.elapsed);
        CGFloat travelled = boxY(driver) - start;
        EXPECT_GE(travelled, row.low - 1e-6);
        EXPECT_LE(travelled, row.high + 1e-6);
    }
}

TEST(AnimationTests, ChangesOutsideAnAnimationJumpAndAskForNoFrames) {
    UIDriver driver(View(Mover{}), canvas());
    CGFloat start = boxY(driver);
    driver.tap("jump");
    EXPECT_DOUBLE_EQ(boxY(driver) - start, 200);
    EXPECT_EQ(framesAskedFor(driver, 1), 0);

    // A jump in the middle of an animation ends it where the change puts the view.
    driver.tap("animate");
    driver.advance(0.5);
    tapMidAnimation(driver, "jump");
    EXPECT_DOUBLE_EQ(boxY(driver) - start, 200);
}

TEST(AnimationTests, FramesStopOnceTheAnimationEnds) {
    UIDriver driver(View(Mover{}), canvas());
    driver.tap("animate");
    EXPECT_GE(framesAskedFor(driver, 0.5), 29); // one a display refresh
    driver.advance(0.6);
    EXPECT_EQ(framesAskedFor(driver, 1), 0);
}

TEST(AnimationTests, AnInterruptedAnimationTurnsBackFromWhereTheViewIsShown) {
    UIDriver driver(View(Mover{}), canvas());
    CGFloat start = boxY(driver);
    driver.tap("animate");
    driver.advance(0.5); // half way down: 100
    tapMidAnimation(driver, "animate");
    EXPECT_NEAR(boxY(driver) - start, 100, 1);
    driver.advance(0.5);
    EXPECT_NEAR(boxY(driver) - start, 50, 1);
    driver.advance(0.6);
    EXPECT_DOUBLE_EQ(boxY(driver) - start, 0);
}

TEST(AnimationTests, OpacityFadesAndTheMovedNodeIsDrawnWhereItIsShown) {
    UIDriver driver(View(Mover{}), canvas());
    driver.tap("fade");
    driver.advance(0.5);
    const auto& tree = driver.screen();
    const LayoutNode* fading = tree.find("hello");
    ASSERT_NE(fading, nullptr);
    ASSERT_TRUE(fading->effects);
    EXPECT_NEAR(fading->effects->opacity, 0.5, 0.02);
    EXPECT_NEAR(tree.text("Hello")->opacity, 0.5, 0.02);
    driver.advance(0.6);
    EXPECT_NEAR(driver.screen().find("hello")->effects->opacity, 0, 1e-9);
    driver.expectNo("Hello");

    // The pixels follow the frames: half way down, the box's middle is red.
    driver.tap("animate");
    driver.advance(0.5);
    const LayoutNode* box = driver.screen().find("box");
    Bitmap bitmap = driver.snapshot();
    Pixel middle = pixelAt(bitmap, static_cast<int>(box->frame.midX()), static_cast<int>(box->frame.midY()));
    Pixel above =
        pixelAt(bitmap, static_cast<int>(box->frame.midX()), static_cast<int>(box->frame.minY() - 10));
    EXPECT_GT(middle.red, 200);
    EXPECT_LT(middle.green, 80);
    EXPECT_EQ(above.alpha, 0);
}

// A panel that comes in and leaves with a transition, over a button that stays.
struct Presenter {
    Transition transition;
    View body(ViewContext& context) const {
        auto shown = context.state("shown", false);
        auto taps = context.state("taps", 0);
        std::vector<View> layers{View(
            VStack({View(Button("toggle",
                                [shown] {
                                    withAnimation(Animation::easeInOut(1.0), [shown] { shown.set(!*shown); });
                                })),
                    View(Button("under " + std::to_string(*taps), [taps] { taps.set(*taps + 1); }))})
                .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top}))};
        if (*shown)
            layers.push_back(View(Text("Panel")
                                      .frame(200, 100)
                                      .background(View(Color::blue()))
                                      .accessibilityIdentifier("panel")
                                      .transition(transition)));
        return ZStack(layers);
    }
};

struct TransitionCase {
    const char* name;
    Transition transition;
    bool reduceMotion;
    CGSize startShift; // of the panel against where it comes to rest, at the start
    double startOpacity;
};

class TransitionTests : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(TransitionTests, PlaysOnInsertAndOnRemoval) {
    const auto& row = GetParam();
    UIDriver driver(View(Presenter{row.transition}), canvas(row.reduceMotion));
    driver.tap("toggle");
    const LayoutNode* panel = driver.screen().find("panel");
    ASSERT_NE(panel, nullptr);
    // At rest the 200x100 panel sits in the middle of the 300x400 canvas.
    CGRect rest{50, 150, 200, 100};
    EXPECT_NEAR(panel->frame.minX() - rest.minX(), row.startShift.width, 0.5);
    EXPECT_NEAR(panel->frame.minY() - rest.minY(), row.startShift.height, 0.5);
    EXPECT_NEAR(driver.screen().text("Panel")->opacity, row.startOpacity, 0.02);

    driver.advance(1.1);
    panel = driver.screen().find("panel");
    EXPECT_EQ(panel->frame, rest);
    EXPECT_DOUBLE_EQ(driver.screen().text("Panel")->opacity, 1);

    // Leaving, it is still drawn half way out, but touches go through it.
    driver.tap("toggle");
    driver.advance(0.5);
    const LayoutNode* leaving = driver.screen().find("panel");
    ASSERT_NE(leaving, nullptr);
    EXPECT_NEAR(leaving->frame.minX() - rest.minX(), row.startShift.width / 2, 0.5);
    EXPECT_NEAR(leaving->frame.minY() - rest.minY(), row.startShift.height / 2, 0.5);
    EXPECT_NEAR(driver.screen().text("Panel")->opacity, (1 + row.startOpacity) / 2, 0.02);
    driver.advance(0.6);
    EXPECT_EQ(driver.screen().find("panel"), nullptr);
    EXPECT_EQ(framesAskedFor(driver, 1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Transitions, TransitionTests,
    ::testing::Values(TransitionCase{"moveFromBottom", Transition::move(Edge::bottom), false, {0, 250}, 1},
                      TransitionCase{
                          "moveFromTrailing", Transition::move(Edge::trailing), false, {250, 0}, 1},
                      TransitionCase{"moveFromLeading", Transition::move(Edge::leading), false, {-250, 0}, 1},
                      TransitionCase{"opacity", Transition::opacity(), false, {0, 0}, 0},
                      TransitionCase{"reducedMotionFades", Transition::move(Edge::bottom), true, {0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A cover over the whole screen that fades away when tapped, over a button.
struct Cover {
    View body(ViewContext& context) const {
        auto shown = context.state("shown", true);
        auto taps = context.state("taps", 0);
        std::vector<View> layers{
            View(Button("under " + std::to_string(*taps), [taps] { taps.set(*taps + 1); }))};
        if (*shown)
            layers.push_back(View(Color::blue())
                                 .onTapGesture([shown] {
                                     withAnimation(Animation::linear(1.0), [shown] { shown.set(false); });
                                 })
                                 .accessibilityIdentifier("cover")
                                 .transition(Transition::opacity()));
        return ZStack(layers);
    }
};

TEST(AnimationTests, ALeavingViewLetsTouchesThrough) {
    UIDriver driver(View(Cover{}), canvas());
    driver.tap("under 0"); // the cover takes it, and starts to fade
    ASSERT_NE(driver.screen().text("under 0"), nullptr);
    driver.advance(0.5);
    ASSERT_NE(driver.screen().find("cover"), nullptr);
    tapMidAnimation(driver, "under 0");
    ASSERT_NE(driver.screen().text("under 1"), nullptr);
}

TEST(AnimationTests, ViewsWithoutATransitionComeAndGoAtOnce) {
    UIDriver driver(View(Presenter{Transition::identity()}), canvas());
    driver.tap("toggle");
    EXPECT_EQ(driver.screen().find("panel")->frame, (CGRect{50, 150, 200, 100}));
    EXPECT_EQ(framesAskedFor(driver, 1), 0);
    driver.tap("toggle");
    EXPECT_EQ(driver.screen().find("panel"), nullptr);
}

TEST(AnimationTests, ReduceMotionTurnsAMoveIntoACrossFade) {
    UIDriver driver(View(Mover{}), canvas(true));
    CGFloat start = boxY(driver);
    driver.tap("animate");
    driver.advance(0.5);
    const auto& tree = driver.screen();
    std::vector<const LayoutNode*> boxes;
    for (const auto& node : tree.nodes)
        if (node.identifier == "box")
            boxes.push_back(&node);
    // The new look at its place fading in, the old one where it was fading out; nothing between.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_DOUBLE_EQ(boxes[0]->frame.minY() - start, 200);
    EXPECT_DOUBLE_EQ(boxes[1]->frame.minY() - start, 0);
    for (const auto* box : boxes) {
        ASSERT_TRUE(box->effects);
        EXPECT_NEAR(box->effects->opacity, 0.5, 0.05);
    }
    driver.advance(0.6);
    EXPECT_DOUBLE_EQ(boxY(driver) - start, 200);
    int count = 0;
    for (const auto& node : driver.screen().nodes)
        count += node.identifier == "box";
    EXPECT_EQ(count, 1);
}

} // namespace
