/*
 * Checks how SceneDelegate handles widget links and milestone notification taps, using a table of
 * cases. Each case sets what page is opened through the recording opener and what events are
 * recorded. The link's host is the channel id, and widgetType is taken from the first query item
 * of that name or is "unknown" otherwise. A stored widgetTapDestination of exactly "studio"
 * selects the studio page; any other value gives the channel page. Other tests cover hostless
 * links, hosts in mixed case, several links at once, foreground presentation, and cold starts
 * through willConnectTo.
 */
#include "app/main/SceneDelegate.h"
#include "core/AppGroup.h"
#include "platform/app/UIHostingController.h"
#include "platform/foundation/Bundle.h"
#include "tests/shell/ShellTesting.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using platform::JSON;
using tallyfern::SceneDelegate;

namespace {

constexpr const char* channelId = "UCFBmANGxCWPEhjRhvqcitqB";

std::string channelPage(const std::string& id = channelId) {
    return platform::Bundle::main()->setting("TALLYFERN_CHANNEL_PAGE_URL") + id;
}
std::string studioPage() {
    return platform::Bundle::main()->setting("TALLYFERN_STUDIO_URL");
}

// Only userInfo varies between taps; the identifier and title are fixed.
platform::NotificationResponse tapOn(JSON userInfo) {
    platform::NotificationResponse response;
    response.notification.request.identifier = "milestone-1";
    response.notification.request.content.title = "Milestone";
    response.notification.request.content.userInfo = std::move(userInfo);
    return response;
}

// Builds the properties expected with "channel_deeplink.opened".
JSON opened(const std::string& url, const std::string& widgetType, const std::string& destination) {
    return {{"channelUrl", url}, {"widgetType", widgetType}, {"destination", destination}};
}

struct TapCase {
    const char* what;
    std::optional<std::string> link;        // else the notification below
    JSON userInfo;                          // of a tapped notification
    std::optional<std::string> destination; // the stored "widgetTapDestination"
    // What is expected, given the channel page and studio page of the build.
    std::function<std::vector<std::string>()> opened;
    std::function<std::vector<std::pair<std::string, JSON>>()> events;
};

std::vector<TapCase> tapCases() {
    const std::string link = std::string("tallyfern://") + channelId;
    auto pageOpened = [] { return std::vector<std::string>{channelPage()}; };
    auto nothing = [] { return std::vector<std::string>{}; };
    auto noEvents = [] { return std::vector<std::pair<std::string, JSON>>{}; };
    // The studio flag switches both the expected URL and the destination property from the channel
    // page to the studio page.
    auto deeplink = [](const std::string& widgetType, bool studio = false) {
        return [widgetType, studio] {
            return std::vector<std::pair<std::string, JSON>>{
                {"channel_deeplink.opened",
                 opened(studio ? studioPage() : channelPage(), widgetType, studio ? "studio" : "youtube")}};
        };
    };
    // The extra "milestone" number does not show up in any expected event.
    JSON milestone = {{"type", "milestone_notification"}, {"channelId", channelId}, {"milestone", 1000}};
    // Rows with no widgetType, or one without a value, record "unknown". Only an exact lowercase
    // "studio" selects the studio page. Notifications of another type, with no type, or without a
    // string channelId open nothing and record nothing.
    return {
        {"a views widget in the medium family",
         link + "?widgetType=ViewCount_systemMedium",
         {},
         {},
         pageOpened,
         deeplink("ViewCount_systemMedium")},
        {"no query", link, {}, {}, pageOpened, deeplink("unknown")},
        {"a query without widgetType", link + "?family=small", {}, {}, pageOpened, deeplink("unknown")},
        {"widgetType without a value", link + "?widgetType", {}, {}, pageOpened, deeplink("unknown")},
        {"the first of two widgetType items, path ignored",
         link + "/ignored?x=1&widgetType=SubscriberCount_systemSmall&widgetType=second",
         {},
         {},
         pageOpened,
         deeplink("SubscriberCount_systemSmall")},
        {"the studio setting",
         link + "?widgetType=ViewCount_systemSmall",
         {},
         "studio",
         [] { return std::vector<std::string>{studioPage()}; },
         deeplink("ViewCount_systemSmall", true)},
        {"an unknown setting",
         link + "?widgetType=ViewCount_systemSmall",
         {},
         "instagram",
         pageOpened,
         deeplink("ViewCount_systemSmall")},
        {"a setting differing only in case", link, {}, "Studio", pageOpened, deeplink("unknown")},
        {"a milestone notification",
         {},
         milestone,
         {},
         pageOpened,
         [] {
             // A milestone tap records its own event with the channel id before the deeplink
             // event, whose widgetType is "milestone_notification".
             return std::vector<std::pair<std::string, JSON>>{
                 {"milestone_notification.tapped", {{"channelId", channelId}}},
                 {"channel_deeplink.opened", opened(channelPage(), "milestone_notification", "youtube")}};
         }},
        {"a milestone notification with the studio setting",
         {},
         milestone,
         "studio",
         [] { return std::vector<std::string>{studioPage()}; },
         [] {
             // With the studio setting the tap opens the studio page, and both the URL and the
             // destination in the deeplink event change.
             return std::vector<std::pair<std::string, JSON>>{
                 {"milestone_notification.tapped", {{"channelId", channelId}}},
                 {"channel_deeplink.opened", opened(studioPage(), "milestone_notification", "studio")}};
         }},
        {"a notification of another type",
         {},
         {{"type", "reminder"}, {"channelId", channelId}},
         {},
         nothing,
         noEvents},
        {"a notification without a type", {}, {{"channelId", channelId}}, {}, nothing, noEvents},
        {"a milestone notification without a channel",
         {},
         {{"type", "milestone_notification"}},
         {},
         nothing,
         noEvents},
        {"a milestone notification whose channel is a number",
         {},
         {{"type", "milestone_notification"}, {"channelId", 42}},
         {},
         nothing,
         noEvents},
    };
}

TEST(SceneDelegateTest, ATapRecordsItselfAndOpensTheChannelPageOrTheStudio) {
    for (const auto& row : tapCases()) {
        SCOPED_TRACE(row.what);
        // Each row gets a fresh home, so a stored destination and recorded events do not carry
        // into the next row.
        tftest::TemporaryHome home;
        tftest::useAppBundle();
        tftest::RecordingOpener opener;
        if (row.destination)
            tallyfern::StoreKeys::widgetTapDestination().set(*row.destination);
        auto delegate = std::make_shared<SceneDelegate>();
        if (row.link) {
            auto url = platform::URL::string(*row.link);
            ASSERT_TRUE(url) << *row.link;
            delegate->handleIncomingURL(*url);
        } else {
            bool completed = false;
            // The completion must run before didReceive returns, even for taps that open nothing.
            delegate->didReceive(tapOn(row.userInfo), [&completed] { completed = true; });
            EXPECT_TRUE(completed);
        }
        EXPECT_EQ(opener.urls(), row.opened());
        EXPECT_EQ(tftest::recordedEvents(), row.events());
    }
}

TEST(SceneDelegateTest, ALinkWithoutAHostIsIgnored) {
    tftest::TemporaryHome home;
    tftest::useAppBundle();
    tftest::RecordingOpener opener;
    int hostless = 0;
    for (const char* text : {"tallyfern:///UCFBmANGxCWPEhjRhvqcitqB?widgetType=ViewCount_systemSmall",
                             "tallyfern:?widgetType=ViewCount_systemSmall", "tallyfern://?widgetType=a",
                             "tallyfern:UCFBmANGxCWPEhjRhvqcitqB"}) {
        auto url = platform::URL::string(text);
        // Texts the parser rejects, or that it reads with a host, are skipped.
        if (!url || !url->host().empty())
            continue;
        ++hostless;
        SceneDelegate().handleIncomingURL(*url);
    }
    // At least one text must actually have been hostless, otherwise the test would check nothing.
    ASSERT_GT(hostless, 0);
    EXPECT_TRUE(opener.urls().empty());
    EXPECT_TRUE(tftest::recordedEvents().empty());
}

TEST(SceneDelegateTest, TheHostIsTakenAsItIsWritten) {
    tftest::TemporaryHome home;
    tftest::useAppBundle();
    tftest::RecordingOpener opener;
    // Mixed case, an underscore and a hyphen all reach the page unchanged, and the query plays no
    // part in it.
    SceneDelegate().handleIncomingURL(*platform::URL::string("tallyfern://UCmixedCase_Id-09?widgetType=a_b"));
    EXPECT_EQ(opener.urls(), std::vector<std::string>{channelPage("UCmixedCase_Id-09")});
}

TEST(SceneDelegateTest, OfTheLinksThatArriveTogetherTheFirstIsOpened) {
    tftest::TemporaryHome home;
    tftest::useAppBundle();
    tftest::RecordingOpener opener;
    auto delegate = std::make_shared<SceneDelegate>();
    // Two links arrive in one call, and only the first one is opened.
    delegate->openURLContexts(
        std::make_shared<platform::UIWindowScene>(),
        {*platform::URL::string("tallyfern://UCfirst"), *platform::URL::string("tallyfern://UCsecond")});
    EXPECT_EQ(opener.urls(), std::vector<std::string>{channelPage("UCfirst")});
}

TEST(SceneDelegateTest, ANotificationInTheForegroundShowsAsBannerInTheListWithSound) {
    SceneDelegate delegate;
    std::optional<platform::PresentationOptions> chosen;
    // The completion is expected to run before willPresent returns; the test compares the raw
    // value of the chosen options and checks that badge is not among them.
    delegate.willPresent({}, [&chosen](platform::PresentationOptions options) { chosen = options; });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->rawValue, 26u);
    EXPECT_FALSE(chosen->contains(platform::PresentationOptions::badge));
}

// A cold start by a widget tap: the window with the main screen exists when the page is opened.
TEST(SceneDelegateTest, AColdStartMakesTheWindowFirstAndThenOpensTheLink) {
    tftest::TemporaryHome home;
    tftest::useAppBundle();
    auto scene = std::make_shared<platform::UIWindowScene>();
    std::vector<std::string> opened;
    std::size_t windowsWhenOpened = 0;
    // Replaces the application's URL services. The first one always answers true, and the second
    // records each URL and how many windows the scene has at that moment.
    auto guard = platform::UIApplication::shared().setServicesForTesting(
        {[](const platform::URL&) { return true; },
         [&](const platform::URL& url, std::function<void(bool)> done) {
             windowsWhenOpened = scene->windows.size();
             opened.push_back(url.absoluteString());
             done(true);
         }});
    auto delegate = std::make_shared<SceneDelegate>();
    platform::UISceneConnectionOptions options;
    options.urlContexts.push_back(
        *platform::URL::string("tallyfern://UCFBmANGxCWPEhjRhvqcitqB?widgetType=v_s"));
    delegate->willConnectTo(scene, {"session", platform::UISceneSessionRole::windowApplication}, options);

    EXPECT_EQ(opened, std::vector<std::string>{channelPage()});
    // One window already existed when the page opened, so the window is built before the link is
    // handled.
    EXPECT_EQ(windowsWhenOpened, 1u);
    ASSERT_EQ(scene->windows.size(), 1u);
    EXPECT_EQ(delegate->window, scene->windows.front());
    EXPECT_TRUE(delegate->window->isKeyWindow);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<platform::UIHostingController>(delegate->window->rootViewController()));
    // Connecting makes the scene delegate the notification center's delegate.
    EXPECT_EQ(platform::UserNotificationCenter::current().delegate(), delegate);
}

TEST(SceneDelegateTest, AColdStartByANotificationTapOpensTheChannel) {
    tftest::TemporaryHome home;
    tftest::useAppBundle();
    tftest::RecordingOpener opener;
    auto delegate = std::make_shared<SceneDelegate>();
    platform::UISceneConnectionOptions options;
    options.notificationResponse = tapOn({{"type", "milestone_notification"}, {"channelId", channelId}});
    // A default session and a notification response with no URL still lead to the channel page.
    delegate->willConnectTo(std::make_shared<platform::UIWindowScene>(), {}, options);
    EXPECT_EQ(opener.urls(), std::vector<std::string>{channelPage()});
}

// A scene of another kind gets no window, but its link is still handled.
TEST(SceneDelegateTest, ASceneWithoutWindowsStillHandlesItsLink) {
    tftest::TemporaryHome home;
    tftest::useAppBundle();
    tftest::RecordingOpener opener;
    auto delegate = std::make_shared<SceneDelegate>();
    platform::UISceneConnectionOptions options;
    options.urlContexts.push_back(*platform::URL::string("tallyfern://UCother"));
    // A plain UIScene is not a window scene, so no window is made, yet its link is still opened.
    delegate->willConnectTo(std::make_shared<platform::UIScene>(), {}, options);
    EXPECT_FALSE(delegate->window);
    EXPECT_EQ(opener.urls(), std::vector<std::string>{channelPage("UCother")});
}

} // namespace
