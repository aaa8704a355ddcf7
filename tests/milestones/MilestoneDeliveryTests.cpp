#include "core/AnalyticsService.h"
#include "core/AppGroup.h"
#include "core/MilestoneNotificationService.h"
#include "platform/notifications/NotificationInbox.h"
#include "platform/notifications/NotificationResponseListener.h"
#include "platform/notifications/desktop/NotificationPoster.h"
#include "tests/notifications/NotificationTestSupport.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using platform::AuthorizationStatus;
using tallyfern::MilestoneNotificationService;
using tallyfern::StoreKeys;

namespace {

const char* const appIdentifier = "com.mossvale.Tallyfern";

// The widget extension checks the channel; the app, running, hears of the tap.
class MilestoneDeliveryTest : public testing::Test {
protected:
    MilestoneDeliveryTest() {
        center.setAuthorizationStatus(AuthorizationStatus::authorized);
        center.setDelegate(delegate);
        service.setLastKnownSubCounts({{"UCabc", 999}});
    }
    void TearDown() override { tftest::useAppBundle(); }

    void crossAMilestoneInTheExtension() {
        tftest::useExtensionBundle();
        tallyfern::YouTubeChannel channel;
        channel.channelName = "Chan";
        channel.channelId = "UCabc";
        channel.subCount = "1000";
        channel.milestoneEnabled = true;
        service.checkMilestone(channel);
        tftest::useAppBundle();
    }

    void expectTheTapReachedTheApp() {
        ASSERT_EQ(delegate->responses.size(), 1u);
        const auto& response = delegate->responses[0];
        EXPECT_EQ(response.actionIdentifier, platform::NotificationResponse::defaultActionIdentifier);
        EXPECT_EQ(response.notification.request.identifier, "milestone_UCabc_1000");
        const auto& userInfo = response.notification.request.content.userInfo;
        EXPECT_EQ(userInfo["type"], "milestone_notification");
        EXPECT_EQ(userInfo["channelId"], "UCabc");
    }

    tftest::TemporaryHome home;
    platform::UserNotificationCenter& center = platform::UserNotificationCenter::current();
    std::shared_ptr<tftest::RecordingDelegate> delegate = std::make_shared<tftest::RecordingDelegate>();
    MilestoneNotificationService service{StoreKeys::lastKnownSubCounts(), center,
                                         tallyfern::AnalyticsService::shared()};
};

TEST_F(MilestoneDeliveryTest, OnTheDesktop) {
    tftest::PrivateSessionBus bus(home.path() / "bus");
    tftest::FakeNotificationServer server(bus.address());
    platform::NotificationPoster::Options options;
    options.busAddress = bus.address();
    auto poster = platform::NotificationPoster::start(options);
    platform::NotificationResponseListener listener(center, appIdentifier);

    crossAMilestoneInTheExtension();

    auto calls = server.waitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].summary, "Milestone Reached!");
    EXPECT_EQ(calls[0].body, "Chan reached 1,000 subscribers!");
    server.invokeAction(calls[0], "default");
    tftest::runMainQueue();
    expectTheTapReachedTheApp();
}

TEST_F(MilestoneDeliveryTest, ThroughTheInbox) {
    platform::NotificationResponseListener listener(center, appIdentifier);

    crossAMilestoneInTheExtension();

    platform::NotificationInbox inbox;
    ASSERT_EQ(inbox.deliveredNotifications().size(), 1u);
    inbox.open("milestone_UCabc_1000");
    tftest::runMainQueue();
    expectTheTapReachedTheApp();
}

} // namespace
