#include "core/AnalyticsService.h"
#include "core/AppGroup.h"
#include "core/MilestoneNotificationService.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/foundation/FileLocations.h"
#include "platform/notifications/NotificationError.h"
#include "platform/notifications/NotificationInbox.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "tests/support/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using platform::AnalyticsValue;
using platform::AuthorizationStatus;
using tallyfern::MilestoneNotificationService;
using tallyfern::StoreKeys;
using tallyfern::YouTubeChannel;

namespace {

YouTubeChannel channel(const std::string& channelId, const std::string& subCount,
                       const std::string& name = "Chan") {
    YouTubeChannel record;
    record.channelName = name;
    record.channelId = channelId;
    record.subCount = subCount;
    record.milestoneEnabled = true;
    return record;
}

std::vector<platform::AnalyticsEvent> events(const std::string& name) {
    std::vector<platform::AnalyticsEvent> found;
    for (auto& event : platform::AnalyticsRecorder::mainInstance().queuedEvents())
        if (event.name == name)
            found.push_back(event);
    return found;
}

class MilestoneCheckTest : public testing::Test {
protected:
    MilestoneCheckTest() {
        setenv("NOTIFICATIONS_DELIVERY", "inbox", 1);
        center.setAuthorizationStatus(AuthorizationStatus::authorized);
    }
    void TearDown() override {
        unsetenv("NOTIFICATIONS_DELIVERY");
        unsetenv("NOTIFICATIONS_AUTHORIZATION");
        tftest::useAppBundle();
    }

    std::optional<std::int64_t> entry(const std::string& channelId) const {
        auto table = service.lastKnownSubCounts();
        auto it = table.find(channelId);
        return it == table.end() ? std::nullopt : std::optional(it->second);
    }
    std::vector<std::string> deliveredIdentifiers() const {
        std::vector<std::string> identifiers;
        for (const auto& delivered : platform::NotificationInbox().deliveredNotifications())
            identifiers.push_back(delivered.notification.request.identifier);
        return identifiers;
    }

    tftest::TemporaryHome home;
    platform::UserNotificationCenter center;
    MilestoneNotificationService service{StoreKeys::lastKnownSubCounts(), center,
                                         tallyfern::AnalyticsService::shared()};
};

TEST_F(MilestoneCheckTest, EachCheckRemembersTheCountAndPostsACrossedMilestone) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> stored;
        std::string subCount;
        std::int64_t remembered;
        std::optional<std::int64_t> posted;
    };
    const Case cases[] = {
        {"first check", std::nullopt, "1050", 1050, std::nullopt},
        {"reaches 1,000", 999, "1000", 1000, 1000},
        {"passes several", 95, "250", 250, 100},
        {"drops", 1200, "1150", 1150, std::nullopt},
        {"rises again after a drop", 1150, "1200", 1200, 1200},
        {"unchanged", 1000, "1000", 1000, std::nullopt},
        {"signed", 999, "+1000", 1000, 1000},
        {"negative first", std::nullopt, "-5", -5, std::nullopt},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto id = "UC" + std::to_string(index++);
        if (c.stored) {
            auto table = service.lastKnownSubCounts();
            table[id] = *c.stored;
            service.setLastKnownSubCounts(table);
        }
        auto before = deliveredIdentifiers().size();

        service.checkMilestone(channel(id, c.subCount));

        EXPECT_EQ(entry(id), c.remembered);
        auto delivered = deliveredIdentifiers();
        if (c.posted) {
            ASSERT_EQ(delivered.size(), before + 1);
            EXPECT_EQ(delivered.back(), "milestone_" + id + "_" + std::to_string(*c.posted));
        } else {
            EXPECT_EQ(delivered.size(), before);
        }
    }
    EXPECT_EQ(events("milestone_notification.scheduled").size(), 4u);
}

TEST_F(MilestoneCheckTest, TheNotificationSaysWhoReachedWhat) {
    service.setLastKnownSubCounts({{"UCabc", 999'999}});
    service.checkMilestone(channel("UCabc", "1000000", "Tom & Jerry"));

    auto delivered = platform::NotificationInbox().deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].applicationIdentifier, "com.mossvale.Tallyfern");
    const auto& request = delivered[0].notification.request;
    EXPECT_EQ(request.identifier, "milestone_UCabc_1000000");
    EXPECT_EQ(request.content.title, "Milestone Reached!");
    EXPECT_EQ(request.content.body, "Tom & Jerry reached 1,000,000 subscribers!");
    EXPECT_EQ(request.content.sound, platform::NotificationSound::defaultSound());
    EXPECT_EQ(request.content.userInfo, (platform::JSON{{"channelId", "UCabc"},
                                                        {"channelName", "Tom & Jerry"},
                                                        {"milestone", 1'000'000},
                                                        {"type", "milestone_notification"}}));

    auto scheduled = events("milestone_notification.scheduled");
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].properties,
              (platform::AnalyticsProperties{{"channelName", "Tom & Jerry"},
                                             {"milestone", std::int64_t{1'000'000}}}));
}

TEST_F(MilestoneCheckTest, ACountThatIsNotAWholeNumberLeavesEverythingAlone) {
    service.setLastKnownSubCounts({{"UCx", 999}});
    const char* counts[] = {"",    "1.2M", "1,000", " 1000", "1000 ", "+", "-", "12a", "99999999999999999999",
                            "0x10"};
    for (const char* count : counts) {
        service.checkMilestone(channel("UCx", count));
        EXPECT_EQ(service.lastKnownSubCounts(), (std::map<std::string, std::int64_t>{{"UCx", 999}})) << count;
    }
    EXPECT_TRUE(deliveredIdentifiers().empty());
}

TEST_F(MilestoneCheckTest, WithoutPermissionTheCountMovesOnSilently) {
    for (auto status : {AuthorizationStatus::denied, AuthorizationStatus::notDetermined}) {
        center.setAuthorizationStatus(status);
        service.setLastKnownSubCounts({{"UCx", 999}});

        service.checkMilestone(channel("UCx", "1000"));

        EXPECT_EQ(entry("UCx"), 1000) << toString(status);
    }
    EXPECT_TRUE(deliveredIdentifiers().empty());
    EXPECT_TRUE(platform::AnalyticsRecorder::mainInstance().queuedEvents().empty());
}

TEST_F(MilestoneCheckTest, AFailedDeliveryIsRecordedWithItsDescription) {
    // Desktop-only delivery with no notification host running fails.
    setenv("NOTIFICATIONS_DELIVERY", "desktop", 1);
    service.setLastKnownSubCounts({{"UCx", 999}});

    service.checkMilestone(channel("UCx", "1000"));

    EXPECT_EQ(entry("UCx"), 1000);
    auto failed = events("milestone_notification.failed");
    ASSERT_EQ(failed.size(), 1u);
    auto expected = platform::NotificationError(platform::NotificationError::Code::hostNotAnswering,
                                                "no notification host is running")
                        .localizedDescription();
    EXPECT_EQ(failed[0].properties, (platform::AnalyticsProperties{{"errorMessage", expected}}));
    EXPECT_TRUE(events("milestone_notification.scheduled").empty());
}

TEST_F(MilestoneCheckTest, AnUnreadableTableCountsAsEmptyAndIsReplaced) {
    const char* stored[] = {"", "not json", "[1, 2]", R"({"UCx": "999"})", R"({"UCx": 999, "UCy": 1.5})"};
    for (const char* data : stored) {
        StoreKeys::lastKnownSubCounts().set(data);
        EXPECT_TRUE(service.lastKnownSubCounts().empty()) << data;

        service.checkMilestone(channel("UCx", "1000"));

        EXPECT_EQ(service.lastKnownSubCounts(), (std::map<std::string, std::int64_t>{{"UCx", 1000}})) << data;
        EXPECT_EQ(platform::parseJSON(StoreKeys::lastKnownSubCounts().get()),
                  (platform::JSON{{"UCx", 1000}}));
    }
    EXPECT_TRUE(deliveredIdentifiers().empty());
}

TEST_F(MilestoneCheckTest, RecordsOfOneChannelShareOneEntryUntilCleared) {
    auto first = channel("UCshared", "990");
    auto second = channel("UCshared", "1001");
    ASSERT_NE(first.id, second.id);
    service.setLastKnownSubCounts({{"UCother", 5}});

    service.checkMilestone(first);
    service.checkMilestone(second);
    EXPECT_EQ(deliveredIdentifiers(), (std::vector<std::string>{"milestone_UCshared_1000"}));

    service.clearLastKnownCount("UCshared");
    service.clearLastKnownCount("UCnever");
    EXPECT_EQ(service.lastKnownSubCounts(), (std::map<std::string, std::int64_t>{{"UCother", 5}}));
}

TEST_F(MilestoneCheckTest, TheExtensionPostsUnderTheAppsPermission) {
    tftest::useExtensionBundle();
    service.setLastKnownSubCounts({{"UCx", 99}});

    service.checkMilestone(channel("UCx", "100"));

    auto delivered = platform::NotificationInbox().deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].applicationIdentifier, "com.mossvale.Tallyfern");
}

TEST_F(MilestoneCheckTest, ChecksRunningAtOnceAlwaysLeaveAReadableTable) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            MilestoneNotificationService own{StoreKeys::lastKnownSubCounts(), center,
                                             tallyfern::AnalyticsService::shared()};
            for (int i = 0; i < 20; ++i) {
                auto& checker = i % 2 ? own : service;
                checker.checkMilestone(
                    channel("UC" + std::to_string(t % 4), std::to_string(90 + t * 100 + i)));
            }
        });
    for (auto& thread : threads)
        thread.join();

    auto json = platform::parseJSON(StoreKeys::lastKnownSubCounts().get());
    ASSERT_TRUE(json.is_object());
    EXPECT_FALSE(json.empty());
    for (const auto& [channelId, count] : json.items())
        EXPECT_TRUE(count.is_number_integer()) << channelId;
    EXPECT_EQ(service.lastKnownSubCounts().size(), json.size());
    // Every notification that was posted is readable too.
    for (const auto& identifier : deliveredIdentifiers())
        EXPECT_EQ(identifier.rfind("milestone_UC", 0), 0u);
}

TEST_F(MilestoneCheckTest, PermissionRequestsAreRecorded) {
    struct Case {
        const char* setting;
        bool granted;
        const char* event;
        AuthorizationStatus status;
    };
    const Case cases[] = {
        {"allow", true, "notification_permission.granted", AuthorizationStatus::authorized},
        {"deny", false, "notification_permission.denied", AuthorizationStatus::denied},
    };
    for (const auto& c : cases) {
        center.setAuthorizationStatus(AuthorizationStatus::notDetermined);
        setenv("NOTIFICATIONS_AUTHORIZATION", c.setting, 1);
        EXPECT_EQ(service.requestAuthorization(), c.granted);
        EXPECT_EQ(service.authorizationStatus(), c.status);
        auto recorded = events(c.event);
        ASSERT_EQ(recorded.size(), 1u) << c.event;
        EXPECT_TRUE(recorded[0].properties.empty());
    }
}

TEST_F(MilestoneCheckTest, APermissionThatCannotBeKeptIsRecordedAsAnError) {
    std::filesystem::remove_all(platform::FileLocations::hostStateDirectory() / "notifications");
    std::ofstream(platform::FileLocations::hostStateDirectory() / "notifications") << "in the way";
    setenv("NOTIFICATIONS_AUTHORIZATION", "allow", 1);

    EXPECT_FALSE(service.requestAuthorization());

    auto recorded = events("notification_permission.error");
    ASSERT_EQ(recorded.size(), 1u);
    auto message = platform::findProperty(recorded[0].properties, "errorMessage");
    ASSERT_TRUE(message);
    EXPECT_NE(std::get<std::string>(message->value).find("could not be saved"), std::string::npos);
    EXPECT_EQ(service.authorizationStatus(), AuthorizationStatus::notDetermined);
}

} // namespace
