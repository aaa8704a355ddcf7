#include "core/Colors.h"
#include "onboarding/OnboardingView.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/onboarding/OnboardingTesting.h"
#include "tests/support/TemporaryHome.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace platform;
using tallyfern::OnboardingView;
using Events = std::vector<std::string>;

namespace {

class OnboardingFlowTest : public ::testing::Test {
protected:
    // A fresh sheet, on screen, with its first-appearance events already checked and cleared
    // from what the cases compare.
    UIDriver& present(ColorScheme scheme = ColorScheme::light) {
        OnboardingView sheet;
        sheet.onComplete = [count = completions] { ++*count; };
        // One driver at a time: each restores the clock that was shared before it.
        driver.reset();
        driver = std::make_unique<UIDriver>(View(sheet), appScreenOptions(scheme, "onboarding"));
        driver->settle();
        return *driver;
    }
    // The events recorded since the sheet appeared.
    Events eventsAfterAppearance() {
        Events all = tftest::onboardingEvents();
        return Events(all.begin() + std::min<std::size_t>(2, all.size()), all.end());
    }
    RGBA capsuleFill(int step) {
        const LayoutNode& capsule = driver->find("onboarding.capsule." + std::to_string(step));
        for (const LayoutNode* node : driver->screen().descendants(capsule))
            if (node->fill)
                return *node->fill;
        return capsule.fill.value_or(RGBA{});
    }
    void expectCurrentCapsule(int current) {
        RGBA red = tallyfern::brandRed().resolved(ColorScheme::light);
        RGBA faint = Color::primary().opacity(0.1).resolved(ColorScheme::light);
        for (int step = 0; step < 3; ++step)
            EXPECT_TRUE(tftest::sameColor(capsuleFill(step), step == current ? red : faint))
                << "capsule " << step << " with step " << current << " current: " << capsuleFill(step);
    }
    void finish() { driver->finishAnimations(); }

    tftest::TemporaryHome home;
    std::shared_ptr<int> completions = std::make_shared<int>(0);
    std::unique_ptr<UIDriver> driver;
};

TEST_F(OnboardingFlowTest, FirstAppearanceRecordsShownThenOneStepViewed) {
    present();
    driver->advance(0.5);
    EXPECT_EQ(tftest::onboardingEvents(), (Events{"onboarding.shown", "onboarding.step_viewed"}));
    expectCurrentCapsule(0);
    driver->expect("Continue");
    driver->expect("AT A GLANCE");
}

TEST_F(OnboardingFlowTest, ContinueRecordsAdvancedBeforeTheStepChanges) {
    present();
    driver->tap("Continue");
    finish();
    EXPECT_EQ(eventsAfterAppearance(), (Events{"onboarding.advanced", "onboarding.step_viewed"}));
    expectCurrentCapsule(1);
    driver->expect("FIND A CHANNEL");
    driver->expect("Continue");

    driver->tap("Continue");
    finish();
    EXPECT_EQ(eventsAfterAppearance(), (Events{"onboarding.advanced", "onboarding.step_viewed",
                                               "onboarding.advanced", "onboarding.step_viewed"}));
    expectCurrentCapsule(2);
    driver->expect("Get Started");
    EXPECT_EQ(*completions, 0);
}

TEST_F(OnboardingFlowTest, SwipingRecordsOnlyStepViewedAndBringsContinueBack) {
    present();
    driver->swipe(UIDriver::Direction::left, "onboarding.page.0");
    finish();
    EXPECT_EQ(eventsAfterAppearance(), (Events{"onboarding.step_viewed"}));
    expectCurrentCapsule(1);

    driver->swipe(UIDriver::Direction::left, "onboarding.page.1");
    finish();
    driver->expect("Get Started");
    driver->expectNo("Continue");

    driver->swipe(UIDriver::Direction::right, "onboarding.page.2");
    finish();
    driver->expect("Continue");
    driver->expectNo("Get Started");
    expectCurrentCapsule(1);
    EXPECT_EQ(eventsAfterAppearance(),
              (Events{"onboarding.step_viewed", "onboarding.step_viewed", "onboarding.step_viewed"}));
}

TEST_F(OnboardingFlowTest, GetStartedCompletesOncePerTapAndStaysOnTheLastPage) {
    present();
    driver->tap("Continue");
    finish();
    driver->tap("Continue");
    finish();
    std::size_t before = tftest::onboardingEvents().size();

    driver->tap("Get Started");
    finish();
    Events all = tftest::onboardingEvents();
    EXPECT_EQ(Events(all.begin() + static_cast<long>(before), all.end()), (Events{"onboarding.completed"}));
    EXPECT_EQ(*completions, 1);

    // The view never dismisses itself: a second tap completes again.
    driver->tap("Get Started");
    finish();
    EXPECT_EQ(*completions, 2);
    all = tftest::onboardingEvents();
    EXPECT_EQ(Events(all.begin() + static_cast<long>(before), all.end()),
              (Events{"onboarding.completed", "onboarding.completed"}));
    expectCurrentCapsule(2);
}

TEST_F(OnboardingFlowTest, LayoutKeepsTheSheetsMeasures) {
    present();
    const LayoutTree& screen = driver->screen();
    CGFloat width = screen.canvasSize.width;
    std::vector<CGRect> capsules;
    for (int step = 0; step < 3; ++step)
        capsules.push_back(driver->find("onboarding.capsule." + std::to_string(step)).frame);
    for (const CGRect& capsule : capsules) {
        EXPECT_DOUBLE_EQ(capsule.height(), 6);
        EXPECT_NEAR(capsule.width(), (width - 48 - 16) / 3, 0.01);
    }
    EXPECT_NEAR(capsules[0].minX(), 24, 0.01);
    EXPECT_NEAR(capsules[1].minX() - capsules[0].maxX(), 8, 0.01);

    CGRect button = driver->find("onboarding.button").frame;
    EXPECT_NEAR(button.width(), width - 48, 0.01);
    EXPECT_GE(button.height(), 54);
    CGRect page = driver->find("onboarding.page.0").frame;
    EXPECT_NEAR(driver->find("onboarding.welcomeCard").frame.height(), 350, 0.01);
    EXPECT_NEAR(driver->find("onboarding.welcomeCard").frame.width(), page.width() - 48, 0.01);
}

// Every page in both appearances, written out for a person to look at.
TEST_F(OnboardingFlowTest, RendersEveryPageInBothAppearances) {
    std::filesystem::path folder = TF_ONBOARDING_TEST_OUTPUT;
    std::filesystem::create_directories(folder);
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        std::string suffix = scheme == ColorScheme::dark ? "-dark" : "-light";
        present(scheme);
        for (int step = 0; step < 3; ++step) {
            if (step > 0) {
                driver->tap("Continue");
                finish();
            }
            driver->snapshot(folder / ("page-" + std::to_string(step) + suffix + ".png"));
            EXPECT_TRUE(driver->shows(step < 2 ? "Continue" : "Get Started"));
        }
    }
}

} // namespace
