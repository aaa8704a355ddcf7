#include "onboarding/OnboardingCarousel.h"
#include "onboarding/OnboardingWelcomeCard.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <string>

using namespace platform;
using tallyfern::OnboardingCarousel;
using tallyfern::OnboardingWelcomeCard;
using tallyfern::OnboardingWidgetShowcaseItem;
using Family = OnboardingWidgetShowcaseItem::Family;

namespace {

// The welcome page's card with the seven samples.
OnboardingWelcomeCard welcomeCard() {
    return OnboardingWelcomeCard{.showcaseItems = OnboardingWidgetShowcaseItem::samples()};
}

std::vector<OnboardingWidgetShowcaseItem> onlyFamily(Family family) {
    std::vector<OnboardingWidgetShowcaseItem> items;
    for (auto& item : OnboardingWidgetShowcaseItem::samples())
        if (item.family == family)
            items.push_back(item);
    return items;
}

TEST(OnboardingWelcomeCardTests, RowContentWidthAddsItemsAndGaps) {
    tftest::TemporaryHome home;
    struct Case {
        const char* name;
        std::vector<OnboardingWidgetShowcaseItem> items;
        double expected;
    };
    auto one = [](Family family) { return std::vector{onlyFamily(family).front()}; };
    const Case cases[] = {
        {"seven samples", OnboardingWidgetShowcaseItem::samples(), 1624.84},
        {"one small", one(Family::small), 157.3},
        {"one medium", one(Family::medium), 306.08},
        {"one lock screen", one(Family::lockscreen), 172},
        {"three mediums", onlyFamily(Family::medium), 3 * 306.08 + 2 * 8},
        {"none", {}, 0},
    };
    for (const auto& c : cases) {
        OnboardingWelcomeCard card = welcomeCard();
        card.showcaseItems = c.items;
        EXPECT_NEAR(card.rowContentWidth(), c.expected, 1e-9) << c.name;
    }
}

// The formula must match what the item views lay out, or the loop shows a seam.
TEST(OnboardingWelcomeCardTests, LaidOutItemsHaveTheWidthsTheRowCountsOn) {
    tftest::TemporaryHome home;
    OnboardingWelcomeCard card = welcomeCard();
    HeadlessHost host;
    Rendering rendering = host.render(card, RenderOptions{.size = {345, 350}});
    for (const auto& item : card.showcaseItems) {
        const LayoutNode* node = rendering.tree.find("onboarding.showcase." + item.id);
        ASSERT_TRUE(node) << item.id;
        OnboardingWelcomeCard alone = card;
        alone.showcaseItems = {item};
        EXPECT_NEAR(node->frame.width(), alone.rowContentWidth(), 0.01) << item.id;
    }
}

struct OffsetCase {
    const char* name;
    double phaseOffset;
    bool reduceMotion;
    double elapsed;
    double expected;
};

TEST(OnboardingCarouselTests, OffsetFollowsTheCycle) {
    tftest::TemporaryHome home;
    constexpr double cycle = 1632.84;
    constexpr double duration = cycle / 32;
    EXPECT_NEAR(duration, 51.03, 0.01);
    const OffsetCase cases[] = {
        {"start", 0, false, 0, 0},
        {"second row at start", 0.36, false, 0, -0.36 * cycle},
        {"ten seconds", 0, false, 10, -320},
        {"second row, ten seconds", 0.36, false, 10, -0.36 * cycle - 320},
        {"frame before the wrap", 0, false, duration - 1.0 / 60, -cycle + 32.0 / 60},
        {"wrap", 0, false, duration, 0},
        {"second loop", 0, false, duration + 10, -320},
        {"before the start", 0, false, -10, 320},
        {"reduce motion", 0, true, 0, -293.9112},
        {"reduce motion, second row", 0.36, true, 0, -881.7336},
        {"reduce motion holds still", 0, true, 25, -293.9112},
    };
    Date start{1'000'000};
    for (const auto& c : cases) {
        OnboardingCarousel carousel{.reduceMotion = c.reduceMotion,
                                    .pointsPerSecond = 32,
                                    .contentWidth = welcomeCard().rowContentWidth(),
                                    .spacing = 8,
                                    .phaseOffset = c.phaseOffset,
                                    .startDate = State<Date>(start)};
        EXPECT_NEAR(carousel.offset(start.addingTimeInterval(c.elapsed)), c.expected, 1e-6) << c.name;
    }
    OnboardingCarousel empty{.pointsPerSecond = 32, .startDate = State<Date>(start)};
    EXPECT_EQ(empty.offset(start.addingTimeInterval(3)), 0);
}

// The two rows' drawn offsets, read from the screen.
std::vector<double> rowOffsets(UIDriver& driver) {
    std::vector<double> offsets;
    for (const auto& node : driver.screen().nodes)
        if (node.identifier == "onboarding.carousel.row")
            offsets.push_back(std::stod(node.attribute("x")));
    return offsets;
}

TEST(OnboardingCarouselTests, RowsMoveOnTheTestClockFromTheirPhases) {
    tftest::TemporaryHome home;
    constexpr double cycle = 1632.84;
    UIDriver driver(View(welcomeCard()), RenderOptions{.size = {345, 350}});
    auto offsets = rowOffsets(driver);
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_NEAR(offsets[0], 0, 0.01);
    EXPECT_NEAR(offsets[1], -0.36 * cycle, 0.01);

    driver.advance(2);
    offsets = rowOffsets(driver);
    // A timeline shows its last tick, which may trail the clock by part of a frame.
    EXPECT_NEAR(offsets[0], -64, 32.0 / 60);
    EXPECT_NEAR(offsets[1], -0.36 * cycle - 64, 32.0 / 60);
}

TEST(OnboardingCarouselTests, ReduceMotionFromTheEnvironmentHoldsTheRowsStill) {
    tftest::TemporaryHome home;
    RenderOptions options{.size = {345, 350}};
    options.environment = [](EnvironmentValues& environment) { environment.reduceMotion = true; };
    UIDriver driver(View(welcomeCard()), options);
    for (double wait : {0.0, 1.5}) {
        driver.advance(wait);
        auto offsets = rowOffsets(driver);
        ASSERT_EQ(offsets.size(), 2u);
        EXPECT_NEAR(offsets[0], -293.91, 0.01) << "after " << wait << " s";
        EXPECT_NEAR(offsets[1], -881.73, 0.01) << "after " << wait << " s";
    }
}

// Coming on screen again starts the motion again from the phase offset.
TEST(OnboardingCarouselTests, RestartsWhenItComesOnScreenAgain) {
    tftest::TemporaryHome home;
    struct Toggled {
        View body(ViewContext& context) const {
            auto shown = context.state("shown", true);
            View card = shown.get() ? View(welcomeCard()) : View(Text("away"));
            return VStack({Button("Toggle", [shown] { shown.set(!shown.get()); }), card.frame(345, 350)});
        }
    };
    UIDriver driver(View(Toggled{}), RenderOptions{.size = {345, 420}});
    driver.advance(1);
    EXPECT_NEAR(rowOffsets(driver).at(0), -32, 32.0 / 60);
    driver.tap("Toggle");
    driver.advance(3);
    driver.tap("Toggle");
    EXPECT_NEAR(rowOffsets(driver).at(0), 0, 0.01);
}

} // namespace
