// The milestone switch in a form, driven headless through the permission walk.
#include "core/AppGroup.h"
#include "core/Colors.h"
#include "core/MilestoneNotificationService.h"
#include "customize/MilestoneNotificationsSection.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/app/UIApplication.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/customize/CustomizeTesting.h"
#include "tests/customize/MilestoneScreen.h"
#include "tests/support/ScopedVariable.h"

#include <memory>
#include <mutex>
#include <optional>

using namespace platform;
using namespace tallyfern;

namespace {

long eventCount(const std::string& name) {
    long count = 0;
    for (const auto& event : AnalyticsRecorder::mainInstance().queuedEvents())
        if (event.name == name)
            for (const auto& [key, value] : event.properties)
                count += key == "channelName";
    return count;
}

class MilestoneSectionTest : public tftest::CustomizeTest {
protected:
    void start(bool enabled) {
        auto record = channel();
        record.milestoneEnabled = enabled;
        latest = std::make_shared<YouTubeChannel>(record);
        driver = std::make_unique<UIDriver>(tftest::MilestoneScreen{latest, updates},
                                            RenderOptions{.size = {393, 852}, .scale = 1});
    }
    void flipSwitch() {
        auto switches = driver->screen().withKind("Switch");
        ASSERT_EQ(switches.size(), 1u) << driver->describeScreen();
        driver->tap(driver->touchPoint(*switches.front()));
    }
    static std::string storedCounts() {
        return AppGroup::defaults()->dataForKey(StoreKeys::lastKnownSubCountsKey).value_or("<none>");
    }

    // What would have been opened; nothing a test does reaches the desktop's settings.
    struct Opened {
        std::mutex mutex;
        std::vector<std::string> addresses;
    };
    std::shared_ptr<Opened> opened = std::make_shared<Opened>();
    std::unique_ptr<UIApplication::ServicesGuard> openerGuard =
        UIApplication::shared().setServicesForTesting({
            [](const URL&) { return true; },
            [opened = opened](const URL& url, std::function<void(bool)> done) {
                {
                    std::lock_guard lock(opened->mutex);
                    opened->addresses.push_back(url.absoluteString());
                }
                done(true);
            },
        });
    std::vector<std::string> openedAddresses() {
        std::lock_guard lock(opened->mutex);
        return opened->addresses;
    }
    std::shared_ptr<YouTubeChannel> latest;
    std::shared_ptr<int> updates = std::make_shared<int>(0);
    std::unique_ptr<UIDriver> driver;
};

TEST_F(MilestoneSectionTest, TurningOnWalksThroughThePermission) {
    struct Case {
        const char* name;
        AuthorizationStatus status;
        const char* promptAnswer; // NOTIFICATIONS_AUTHORIZATION
        const char* alertButton;  // none: no alert expected
        bool on;
        AuthorizationStatus statusAfter;
        std::vector<std::string> opened = {};
    };
    using S = AuthorizationStatus;
    const Case cases[] = {
        {"authorised", S::authorized, nullptr, nullptr, true, S::authorized},
        {"provisional", S::provisional, nullptr, nullptr, true, S::provisional},
        {"denied, Cancel", S::denied, nullptr, "Cancel", false, S::denied},
        {"denied, Open Settings", S::denied, nullptr, "Open Settings", false, S::denied, {"app-settings:"}},
        {"not determined, allow", S::notDetermined, "allow", nullptr, true, S::authorized},
        {"not determined, refuse", S::notDetermined, "deny", nullptr, false, S::denied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserNotificationCenter().setAuthorizationStatus(c.status);
        tftest::ScopedVariable answer("NOTIFICATIONS_AUTHORIZATION", c.promptAnswer);
        AppGroup::defaults()->setData(StoreKeys::lastKnownSubCountsKey,
                                      R"({"UC0123456789abcdefghijkl":1200})");
        long enabledBefore = eventCount("milestone_notifications.enabled");
        *updates = 0;
        opened->addresses.clear();
        start(false);

        flipSwitch();
        driver->settle();
        if (c.alertButton) {
            driver->expect("Notifications Disabled");
            driver->expect("Enable notifications in Settings to receive milestone alerts");
            EXPECT_FALSE(latest->milestoneEnabled) << "the switch stays off under the alert";
            driver->tap(c.alertButton);
            driver->expectNo("Notifications Disabled");
        } else {
            driver->expectNo("Notifications Disabled");
        }

        driver->settle();
        EXPECT_EQ(latest->milestoneEnabled, c.on);
        EXPECT_EQ(openedAddresses(), c.opened);
        EXPECT_EQ(*updates, c.on ? 1 : 0);
        EXPECT_EQ(eventCount("milestone_notifications.enabled") - enabledBefore, c.on ? 1 : 0);
        EXPECT_EQ(driver->shows("You'll be notified when this channel reaches 1,300 subscribers!"), c.on);
        EXPECT_EQ(UserNotificationCenter().notificationSettings().authorizationStatus, c.statusAfter);
        EXPECT_EQ(storedCounts(), R"({"UC0123456789abcdefghijkl":1200})") << "turning on forgets nothing";
        // The switch reads the flag.
        auto switches = driver->screen().withKind("Switch");
        ASSERT_EQ(switches.size(), 1u);
        EXPECT_EQ(switches.front()->accessibilityValue, c.on ? "1" : "0");
        driver.reset();
    }
}

TEST_F(MilestoneSectionTest, TurningOffForgetsOnlyThisChannelsLastCount) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::string expected;
    };
    const Case cases[] = {
        {"two channels", R"({"UC0123456789abcdefghijkl":1200,"UCother":50})", R"({"UCother":50})"},
        {"only this one", R"({"UC0123456789abcdefghijkl":1200})", "{}"},
        {"no table", std::nullopt, "{}"},
        {"unreadable table", "not json", "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            AppGroup::defaults()->setData(StoreKeys::lastKnownSubCountsKey, *c.stored);
        else
            AppGroup::defaults()->removeObject(StoreKeys::lastKnownSubCountsKey);
        long disabledBefore = eventCount("milestone_notifications.disabled");
        *updates = 0;
        start(true);
        driver->expect("You'll be notified when this channel reaches 1,300 subscribers!");

        flipSwitch();
        EXPECT_FALSE(latest->milestoneEnabled);
        EXPECT_EQ(*updates, 1);
        EXPECT_EQ(eventCount("milestone_notifications.disabled") - disabledBefore, 1);
        EXPECT_EQ(storedCounts(), c.expected);
        driver->expectNo("You'll be notified when this channel reaches 1,300 subscribers!");
        driver.reset();
    }
}

TEST_F(MilestoneSectionTest, FooterNamesTheNextMilestoneOnlyWhileEnabled) {
    struct Case {
        std::string subCount;
        std::string next;
    };
    const Case cases[] = {
        {"1234", "1,300"}, {"0", "10"}, {"-5", "10"}, {"+95", "100"}, {"1.2M", "0"}, {"", "0"}, {" 12", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subCount);
        auto record = channel();
        record.subCount = c.subCount;
        record.milestoneEnabled = true;
        MilestoneNotificationsSection section{Binding<YouTubeChannel>::constant(record), {}};
        EXPECT_EQ(section.nextMilestoneText(), c.next);
        EXPECT_EQ(section.footerText(),
                  "You'll be notified when this channel reaches " + c.next + " subscribers!");
        record.milestoneEnabled = false;
        EXPECT_EQ((MilestoneNotificationsSection{Binding<YouTubeChannel>::constant(record), {}}.footerText()),
                  std::nullopt);
    }
}

TEST_F(MilestoneSectionTest, SwitchIsBrandRedWithATwoStyleBell) {
    start(true);
    const LayoutTree& screen = driver->screen();
    const LayoutNode* bell = nullptr;
    for (const auto& node : screen.nodes)
        if (node.symbolName == "bell.badge.fill")
            bell = &node;
    ASSERT_NE(bell, nullptr) << screen;
    EXPECT_EQ(bell->foreground, (RGBA{1, 1, 1, 1}));
    EXPECT_EQ(bell->secondary, brandRed().resolved(ColorScheme::light));
    EXPECT_EQ(bell->attribute("symbolRenderingMode"), "palette");
    driver->expect("Milestone Notifications");
    bool brandTrack = false;
    for (const auto& node : screen.nodes)
        brandTrack |= node.shapeName == "Capsule" && node.fill == brandRed().resolved(ColorScheme::light);
    EXPECT_TRUE(brandTrack);
}

} // namespace
