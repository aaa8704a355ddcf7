/*
 * Checks what the app delegate does at launch and while the app is running, and checks one helper
 * for configuration intents. A launch must record "app.opened" exactly once and set the shared
 * appearance of navigation bars, segmented controls and page controls. The scene configuration
 * must name the SceneDelegate class. A cold start by a link must record the open before the
 * deeplink event and hand the channel page to the opener. Only a return from the background may
 * clear the review flag. Each fixture uses the app's bundle and a temporary home, and it resets
 * Appearance on both ends so styling from one test cannot leak into the next.
 */
#include "app/main/AppDelegate.h"
#include "app/main/ConfigurationIntent.h"
#include "app/main/SceneDelegate.h"
#include "core/Colors.h"
#include "core/ReviewPromptService.h"
#include "platform/app/RunningApplication.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Appearance.h"
#include "tests/shell/ShellTesting.h"
#include "tests/support/TemporaryHome.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace platform;
using tallyfern::AppDelegate;

namespace {

// The app's own events, without the recorder's automatic ones ("$app_open", ...).
std::vector<std::string> eventNames() {
    std::vector<std::string> names;
    for (const auto& [name, properties] : tftest::recordedEvents())
        if (!name.starts_with("$"))
            names.push_back(name);
    return names;
}

class AppDelegateTest : public testing::Test {
protected:
    AppDelegateTest() {
        tftest::useAppBundle();
        Appearance::reset();
        // RunningApplication refuses a configuration that names an unregistered delegate class, as
        // the shell tests show, so the class is registered before any test launches the app.
        tallyfern::SceneDelegate::registerClass();
    }
    ~AppDelegateTest() override { Appearance::reset(); }

    tftest::TemporaryHome home;
};

TEST_F(AppDelegateTest, LaunchRecordsAppOpenedAndStylesTheControls) {
    AppDelegate delegate;
    EXPECT_TRUE(delegate.didFinishLaunching(UIApplication::shared(), std::nullopt));
    // The recorder's own automatic events aside, the launch records "app.opened" once.
    auto events = tftest::recordedEvents();
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const auto& event) { return event.first == "app.opened"; }),
              1);
    // Comparing with the last event checks that nothing is recorded after the open and that the
    // open carries an empty property object.
    EXPECT_EQ(events.back(), (std::pair<std::string, JSON>{"app.opened", JSON::object()}));

    const UIColor brandRed = tallyfern::brandRed().uiColor();
    // Bars and segment backgrounds use system gray 6. Brand red marks the selected segment and the
    // current page dot. Selected segment text is white and the other segments use the label color.
    EXPECT_EQ(NavigationBarAppearance::shared().barTintColor, UIColor::systemGray6());
    const auto& segments = SegmentedControlAppearance::shared();
    EXPECT_EQ(segments.backgroundColor, UIColor::systemGray6());
    EXPECT_EQ(segments.selectedSegmentTintColor, brandRed);
    EXPECT_EQ(segments.titleTextAttributes(true).foregroundColor, UIColor::whiteColor());
    EXPECT_EQ(segments.titleTextAttributes(false).foregroundColor, UIColor::label());
    EXPECT_EQ(PageControlAppearance::shared().currentPageIndicatorTintColor, brandRed);
    EXPECT_EQ(PageControlAppearance::shared().pageIndicatorTintColor, UIColor::systemGray());
}

TEST_F(AppDelegateTest, TheSceneConfigurationIsTheManifestsDefaultOne) {
    AppDelegate delegate;
    // The session is given the window-application role and the connection options are empty, so
    // the result depends only on the role and the manifest.
    auto configuration = delegate.configurationForConnecting(
        UIApplication::shared(), {"s", UISceneSessionRole::windowApplication}, {});
    EXPECT_EQ(configuration.name, "Default Configuration");
    EXPECT_EQ(configuration.role, UISceneSessionRole::windowApplication);
    EXPECT_EQ(configuration.delegateClassName, "SceneDelegate");
    // A configuration under another name resolves to no delegate class, so the "SceneDelegate"
    // class comes from the manifest's default entry and is not filled in for every configuration.
    EXPECT_EQ(UISceneConfiguration("Another", UISceneSessionRole::windowApplication).delegateClassName, "");
}

// A widget tap that starts the app: the same launch, "app.opened" once, then the link.
TEST_F(AppDelegateTest, AColdStartByALinkOpensTheAppOnceAndThenThePage) {
    tftest::RecordingOpener opener;
    UISceneConnectionOptions options;
    options.urlContexts.push_back(
        *URL::string("tallyfern://UCFBmANGxCWPEhjRhvqcitqB?widgetType=ViewCount_systemSmall"));
    // ReviewPrompting::recorded only counts review requests and never shows the dialog, so nothing
    // on screen changes while the launch runs.
    RunningApplication app([] { return std::make_unique<AppDelegate>(); }, options,
                           ReviewPrompting::recorded);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"app.opened", "channel_deeplink.opened"}));
    // The expected page is the bundle's channel page setting followed by the link's host; the
    // widgetType query does not appear in the opened URL.
    EXPECT_EQ(opener.urls(), std::vector<std::string>{Bundle::main()->setting("TALLYFERN_CHANNEL_PAGE_URL") +
                                                      "UCFBmANGxCWPEhjRhvqcitqB"});
    auto scene = std::dynamic_pointer_cast<tallyfern::SceneDelegate>(app.sceneDelegate());
    ASSERT_TRUE(scene);
    // The delegate's window is the same object that was added to the connected scene.
    EXPECT_EQ(scene->window, app.scene()->windows.front());
}

// A review may be asked for again once the app comes back from the background, not after a
// glance away.
TEST_F(AppDelegateTest, EnteringTheForegroundClearsTheReviewFlag) {
    RunningApplication app([] { return std::make_unique<AppDelegate>(); }, {}, ReviewPrompting::recorded);
    auto& reviews = tallyfern::ReviewPromptService::shared();
    auto post = [](std::string_view name) {
        NotificationCenter::defaultCenter().post(name);
        MainQueue::main().runUntilIdle();
    };
    // The flag is set by hand so the test does not depend on when the app would ask for a review.
    reviews.didRequestReviewThisSession = true;
    // A resign followed by a return to the foreground, with no background in between, keeps the
    // flag.
    post(NotificationNames::applicationWillResignActive);
    post(NotificationNames::applicationWillEnterForeground);
    EXPECT_TRUE(reviews.didRequestReviewThisSession);
    post(NotificationNames::applicationDidEnterBackground);
    EXPECT_TRUE(reviews.didRequestReviewThisSession);
    // Only a foreground that follows a background clears the flag.
    post(NotificationNames::applicationWillEnterForeground);
    EXPECT_FALSE(reviews.didRequestReviewThisSession);
}

TEST(ConfigurationIntentTest, ResponseCodesAreTheRawValuesZeroToSix) {
    using tallyfern::ConfigurationIntentResponseCode;
    // The loop runs one step past each end of the range zero to six, so both edges are checked as
    // refused.
    for (std::int64_t raw = -1; raw <= 7; ++raw) {
        auto code = tallyfern::configurationIntentResponseCode(raw);
        EXPECT_EQ(code.has_value(), raw >= 0 && raw <= 6) << raw;
        if (code) {
            EXPECT_EQ(static_cast<std::int64_t>(*code), raw);
        }
    }
    // Six is the last valid raw value.
    EXPECT_EQ(tallyfern::configurationIntentResponseCode(6),
              ConfigurationIntentResponseCode::failureRequiringAppLaunch);
}

} // namespace
