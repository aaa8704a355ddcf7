#include "core/AnalyticsService.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "tests/support/TemporaryHome.h"

#include <functional>
#include <gtest/gtest.h>

using platform::AnalyticsProperties;
using platform::AnalyticsRecorder;
using platform::AnalyticsValue;
using tallyfern::AnalyticsService;

namespace {

struct CatalogueEntry {
    std::function<void(AnalyticsService&)> track;
    const char* name;
    AnalyticsProperties properties;
};

// The whole catalogue: every operation with the event name and properties it must record.
std::vector<CatalogueEntry> catalogue() {
    using List = AnalyticsValue::List;
    return {
        {[](auto& s) { s.trackAppOpened(); }, "app.opened", {}},
        {[](auto& s) {
             s.trackChannelsLoaded(2, {"A", "B"});
         },
         "channels.loaded",
         {{"numChannels", 2}, {"channelNames", List{"A", "B"}}}},
        {[](auto& s) { s.trackChannelsLoaded(0, {}); },
         "channels.loaded",
         {{"numChannels", 0}, {"channelNames", List{}}}},
        {[](auto& s) { s.trackLoadChannelsFailed("boom"); },
         "load_channels.failed",
         {{"errorMessage", "boom"}}},
        {[](auto& s) { s.trackChannelDetailsKeyNotFound("items", "No value", "Name", "UC1"); },
         "channel_details.key_not_found",
         {{"key", "items"}, {"debugDescription", "No value"}, {"channelName", "Name"}, {"channelId", "UC1"}}},
        {[](auto& s) { s.trackChannelSearched("q"); }, "youtube_channel.searched", {{"channelName", "q"}}},
        {[](auto& s) { s.trackChannelSearchFailed("q"); },
         "youtube_channel_search.failed",
         {{"channelName", "q"}}},
        {[](auto& s) { s.trackAddNewChannelTapped(); }, "add_new_channel.tapped", {}},
        {[](auto& s) { s.trackChannelDeleted("N"); }, "channel.deleted", {{"channelName", "N"}}},
        {[](auto& s) { s.trackChannelDeeplinkOpened("https://u", "views", "studio"); },
         "channel_deeplink.opened",
         {{"channelUrl", "https://u"}, {"widgetType", "views"}, {"destination", "studio"}}},
        {[](auto& s) { s.trackMilestoneNotificationTapped("UC1"); },
         "milestone_notification.tapped",
         {{"channelId", "UC1"}}},
        {[](auto& s) { s.trackContactButtonTapped(); }, "contact_button.tapped", {}},
        {[](auto& s) { s.trackCustomizeScreenOpened("N", "https://c", "12"); },
         "customize_widget_screen.opened",
         {{"channelName", "N"}, {"channelUrl", "https://c"}, {"subCount", "12"}}},
        {[](auto& s) { s.trackResetColorTapped(); }, "reset_color.tapped", {}},
        {[](auto& s) { s.trackColorPaletteTapped("Ocean"); },
         "color_palette.tapped",
         {{"paletteName", "Ocean"}}},
        {[](auto& s) { s.trackMilestonesEnabled("N"); },
         "milestone_notifications.enabled",
         {{"channelName", "N"}}},
        {[](auto& s) { s.trackMilestonesDisabled("N"); },
         "milestone_notifications.disabled",
         {{"channelName", "N"}}},
        {[](auto& s) { s.trackWidgetShareTapped("views_medium", "N"); },
         "widget_share.tapped",
         {{"page", "views_medium"}, {"channelName", "N"}}},
        {[](auto& s) { s.trackWidgetShareSucceeded("p", "N"); },
         "widget_share.succeeded",
         {{"page", "p"}, {"channelName", "N"}}},
        {[](auto& s) { s.trackWidgetShareFailed("p", "N", "m"); },
         "widget_share.failed",
         {{"page", "p"}, {"channelName", "N"}, {"message", "m"}}},
        {[](auto& s) { s.trackShareBackgroundSelected("dark"); },
         "widget_share.background_selected",
         {{"name", "dark"}}},
        {[](auto& s) { s.trackMilestoneScheduled("N", 1'000'000); },
         "milestone_notification.scheduled",
         {{"channelName", "N"}, {"milestone", 1'000'000}}},
        {[](auto& s) { s.trackMilestoneFailed("e"); },
         "milestone_notification.failed",
         {{"errorMessage", "e"}}},
        {[](auto& s) { s.trackPermissionGranted(); }, "notification_permission.granted", {}},
        {[](auto& s) { s.trackPermissionDenied(); }, "notification_permission.denied", {}},
        {[](auto& s) { s.trackPermissionError("e"); },
         "notification_permission.error",
         {{"errorMessage", "e"}}},
        {[](auto& s) { s.trackReviewRequested(); }, "review.requested", {}},
        {[](auto& s) { s.trackRefreshFrequencyUpdated("1 Hour"); },
         "refresh_frequency.updated",
         {{"refreshFrequency", "1 Hour"}}},
        {[](auto& s) { s.trackManualRefreshTapped("ViewCount"); },
         "widget_manual_refresh.tapped",
         {{"widgetKind", "ViewCount"}}},
        {[](auto& s) { s.trackOnboardingShown(); }, "onboarding.shown", {}},
        {[](auto& s) { s.trackOnboardingStepViewed(); }, "onboarding.step_viewed", {}},
        {[](auto& s) { s.trackOnboardingAdvanced(); }, "onboarding.advanced", {}},
        {[](auto& s) { s.trackOnboardingCompleted(); }, "onboarding.completed", {}},
        {[](auto& s) { s.trackFAQScreenViewed(); }, "faq_screen.viewed", {}},
        {[](auto& s) { s.trackFAQCellTapped("Why?"); }, "faq_cell.tapped", {{"question", "Why?"}}},
        {[](auto& s) { s.trackSendEmailFailure(); }, "send_email.failure", {}},
        {[](auto& s) { s.trackShowUpdateTimeToggled(false); },
         "show_update_time.toggled",
         {{"isToggled", false}}},
        {[](auto& s) { s.trackSimplifyNumbersToggled(true); },
         "simplify_numbers.toggled",
         {{"isToggled", true}}},
        {[](auto& s) { s.trackRefreshButtonToggled(true); },
         "widget_refresh_button.toggled",
         {{"isToggled", true}}},
        {[](auto& s) { s.trackTapDestinationChanged("studio"); },
         "widget_tap_destination.changed",
         {{"destination", "studio"}}},
        {[](auto& s) { s.trackWidgetFontChanged("serif"); }, "widget_font.changed", {{"font", "serif"}}},
        {[](auto& s) { s.trackRateButtonTapped(); }, "rate_button.tapped", {}},
        {[](auto& s) { s.trackChannelFetchFailed("m"); }, "widget.channel_fetch_failed", {{"message", "m"}}},
        {[](auto& s) { s.trackImageFetchFailed("https://i", "e"); },
         "widget.image_fetch_failed",
         {{"url", "https://i"}, {"error", "e"}}},
    };
}

TEST(AnalyticsServiceTest, EveryOperationRecordsItsEventWithExactlyItsProperties) {
    tftest::TemporaryHome home;
    auto entries = catalogue();
    for (auto& entry : entries)
        entry.track(AnalyticsService::shared());

    auto events = AnalyticsRecorder::mainInstance().queuedEvents();
    ASSERT_EQ(events.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(events[i].name, entries[i].name);
        EXPECT_EQ(events[i].properties, entries[i].properties) << entries[i].name;
    }
}

TEST(AnalyticsServiceTest, AnEventWithoutPropertiesCarriesAnEmptyMap) {
    tftest::TemporaryHome home;
    AnalyticsService::shared().trackAppOpened();
    auto events = AnalyticsRecorder::mainInstance().queuedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].json()["properties"], platform::JSON::object());
}

TEST(AnalyticsServiceTest, TheExtensionRecordsIntoItsOwnQueueWithoutSetUp) {
    tftest::TemporaryHome home;
    tftest::useExtensionBundle();
    AnalyticsService::shared().trackManualRefreshTapped("SubscriberCount");
    auto& recorder = AnalyticsRecorder::mainInstance();
    EXPECT_FALSE(recorder.isSetUp());
    EXPECT_EQ(recorder.queuedCount(), 1u);
    EXPECT_FALSE(recorder.flushNow());
    EXPECT_EQ(recorder.queuedCount(), 1u);
    tftest::useAppBundle();
    EXPECT_EQ(recorder.queuedCount(), 0u);
}

} // namespace
