// The main screen: onboarding on a first launch, the tabs, and the widget reloads on resigning
// active; through the headless driver over the real store and the sample API.
#include "app/main/MainView.h"
#include "core/Colors.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/mainscreen/MainScreenFixture.h"

#include <filesystem>

using namespace platform;
using namespace tallyfern;
using tftest::eventCount;
using tftest::storedEntries;

namespace {

testing::Environment* const processHome = testing::AddGlobalTestEnvironment(new tftest::ProcessHome);

class MainScreenTest : public tftest::MainScreenFixture {
protected:
    void launch(ColorScheme scheme = ColorScheme::light) {
        host(View(MainView()), options(
                                   scheme, [] { return std::size_t(0); }, "main"));
    }
    bool onboardingShown() { return driver->shows("Continue") || driver->shows("Get Started"); }
    // The tab bar's button of that title says whether it is selected.
    bool tabSelected(const std::string& title) {
        const LayoutNode* bar = driver->screen().find("tabBar");
        if (!bar)
            return false;
        for (const LayoutNode* node : driver->screen().descendants(*bar))
            if (node->text && node->text->text == title)
                for (const LayoutNode* up = node; up; up = driver->screen().parent(*up))
                    if (up->accessibilityValue == "selected")
                        return true;
        return false;
    }
    static bool completedFlag() { return StoreKeys::hasCompletedOnboarding().get(); }
};

TEST_F(MainScreenTest, AFirstLaunchShowsOnboardingThatCannotBeSwipedAwayThenTheSearch) {
    launch();
    ASSERT_TRUE(onboardingShown()) << driver->describeScreen();
    driver->drag(CGPoint{196, 200}, CGPoint{196, 700}); // most of the sheet's height
    driver->swipe(UIDriver::Direction::down, "Continue", 300);
    driver->pressEscape();
    driver->finishAnimations();
    EXPECT_TRUE(onboardingShown()) << "neither a swipe down nor Escape closes the sheet";
    EXPECT_FALSE(completedFlag());

    driver->tap("Continue");
    driver->tap("Continue");
    driver->tap("Get Started");
    // Read the screen without finds until the search is up: they would run the clock on.
    EXPECT_TRUE(completedFlag());
    driver->advance(0.19);
    EXPECT_EQ(driver->screen().text("Add Channel"), nullptr) << "not before 0.2 s";
    driver->advance(0.01);
    EXPECT_NE(driver->screen().text("Add Channel"), nullptr);

    driver->expect("Add Channel");
    EXPECT_FALSE(onboardingShown());
    EXPECT_TRUE(tabSelected("Home"));
    EXPECT_EQ(eventCount("add_new_channel.tapped"), 1) << "the search opens as if \"+\" was tapped";
}

TEST_F(MainScreenTest, OnboardingFollowsTheStoredListAndTheFlag) {
    struct Case {
        const char* name;
        std::optional<Data> channels; // none: nothing stored
        bool completedBefore;
        bool showsOnboarding;
    };
    Data twoEntries = encodeChannels(storedEntries(2));
    for (const Case& c : {Case{"empty store", std::nullopt, false, true},
                          Case{"channels stored, flag unset", twoEntries, false, false},
                          Case{"undecodable list", Data("not a list"), false, true},
                          Case{"undecodable list, completed before", Data("not a list"), true, false},
                          Case{"empty list, completed before", encodeChannels({}), true, false}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.channels)
            StoreKeys::channels().set(*c.channels);
        if (c.completedBefore)
            StoreKeys::hasCompletedOnboarding().set(true);
        launch();
        EXPECT_EQ(onboardingShown(), c.showsOnboarding);
        EXPECT_EQ(completedFlag(), !c.showsOnboarding) << "channels set the flag; onboarding leaves it";
    }
}

TEST_F(MainScreenTest, SwitchingTabsNeitherReloadsNorRunsTheFirstLaunchTaskAgain) {
    store(storedEntries(3));
    int loadsBefore = eventCount("channels.loaded");
    launch();
    driver->expect("Channel 1");
    EXPECT_EQ(eventCount("channels.loaded"), loadsBefore + 1);
    int requests = api.count("channels.id") + api.count("statistics");

    // Were the first-launch task to run again, this would bring up onboarding.
    StoreKeys::channels().set(encodeChannels({}));
    StoreKeys::hasCompletedOnboarding().set(false);
    for (const char* tab : {"Settings", "Wishlist", "Home", "Settings", "Home"}) {
        driver->tap(tab);
        driver->finishAnimations();
        EXPECT_TRUE(tabSelected(tab)) << tab;
    }
    driver->expect("Channel 1");
    EXPECT_EQ(eventCount("channels.loaded"), loadsBefore + 1);
    EXPECT_EQ(api.count("channels.id") + api.count("statistics"), requests);
    EXPECT_FALSE(onboardingShown());
}

TEST_F(MainScreenTest, ResigningActiveReloadsEveryTimelineOncePerNotification) {
    store(storedEntries(1));
    launch();
    EXPECT_TRUE(WidgetCenter::shared().takePendingReloadRequests().empty());
    for (int i = 0; i < 2; ++i) {
        NotificationCenter::defaultCenter().post(NotificationNames::applicationWillResignActive);
        driver->settle();
        EXPECT_EQ(WidgetCenter::shared().takePendingReloadRequests(),
                  std::vector<WidgetReloadRequest>{WidgetReloadRequest::all()});
    }
    NotificationCenter::defaultCenter().post(NotificationNames::applicationWillEnterForeground);
    driver->settle();
    EXPECT_TRUE(WidgetCenter::shared().takePendingReloadRequests().empty());
}

TEST_F(MainScreenTest, TheSelectedTabIsBrandRed) {
    store(storedEntries(1));
    launch();
    const LayoutNode* bar = driver->screen().find("tabBar");
    ASSERT_NE(bar, nullptr);
    std::vector<RGBA> colours;
    for (const LayoutNode* node : driver->screen().descendants(*bar))
        if (node->text)
            colours.push_back(*node->foreground);
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[0], brandRed().resolved(ColorScheme::light));
    EXPECT_EQ(colours[1], UIColor::systemGray().resolved(ColorScheme::light));
}

TEST_F(MainScreenTest, TheBoardIsConfiguredAndThemedOnConstruction) {
    MainView view;
    auto configuration = FeatureBoard::shared().configuration();
    EXPECT_FALSE(configuration.showStatusBadge);
    EXPECT_FALSE(configuration.showCommentSection);
    EXPECT_EQ(configuration.emailField, FeatureBoardConfiguration::EmailField::off);
    EXPECT_EQ(configuration.addButtonBottomPadding, FeatureBoardConfiguration::Padding::large);
    EXPECT_FALSE(configuration.showSegmentedControl);
    EXPECT_TRUE(configuration.allowUndoVote);
    auto theme = FeatureBoard::shared().theme();
    EXPECT_EQ(theme.primaryColor.resolved(ColorScheme::dark), brandRed().resolved(ColorScheme::dark));
    EXPECT_EQ(theme.secondaryColor.resolved(ColorScheme::light),
              UIColor::whiteColor().resolved(ColorScheme::light));
    EXPECT_EQ(theme.secondaryColor.resolved(ColorScheme::dark),
              UIColor::systemGray6().resolved(ColorScheme::dark));
    EXPECT_EQ(theme.tertiaryColor.resolved(ColorScheme::light),
              UIColor::systemGray6().resolved(ColorScheme::light));
    EXPECT_EQ(theme.tertiaryColor.resolved(ColorScheme::dark),
              UIColor::blackColor().resolved(ColorScheme::dark));
}

// Pictures of the Home tab under the tab bar for a person to look at, in the render dump folder.
TEST_F(MainScreenTest, RendersTheHomeTabAndTheTabBarInBothAppearances) {
    const char* folder = std::getenv("TALLYFERN_RENDER_DUMP");
    if (!folder || !*folder)
        GTEST_SKIP() << "set TALLYFERN_RENDER_DUMP to a folder to write the pictures";
    store(storedEntries(5));
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        launch(scheme);
        driver->finishAnimations();
        std::string name = scheme == ColorScheme::light ? "main-home-light.png" : "main-home-dark.png";
        driver->snapshot(std::filesystem::path(folder) / name);
    }
}

} // namespace
