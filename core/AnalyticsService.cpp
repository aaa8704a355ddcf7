#include "AnalyticsService.h"

#include "AppGroup.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/foundation/Bundle.h"

namespace tallyfern {

namespace {

using platform::AnalyticsProperties;
using platform::AnalyticsValue;

void record(const char* event, AnalyticsProperties properties = {}) {
    platform::AnalyticsRecorder::mainInstance().track(event, std::move(properties));
}

} // namespace

AnalyticsService& AnalyticsService::shared() {
    static AnalyticsService service;
    return service;
}

void AnalyticsService::initializeRecorder(const std::string& projectToken) {
    platform::AnalyticsRecorder::Configuration configuration;
    configuration.token = projectToken;
    configuration.trackAutomaticEvents = true;
    configuration.flushInterval = 60;
    configuration.serverURL = platform::Bundle::main()->setting("TALLYFERN_ANALYTICS_ENDPOINT");
    configuration.takeInFrom = AppGroup::identifier;
    platform::AnalyticsRecorder::initialize(configuration);
}

void AnalyticsService::initializeExtensionRecorder() {
    platform::AnalyticsRecorder::mainInstance().setUpHandOver(AppGroup::identifier);
}

void AnalyticsService::trackAppOpened() {
    record("app.opened");
}

void AnalyticsService::trackChannelsLoaded(std::int64_t numChannels,
                                           const std::vector<std::string>& channelNames) {
    record("channels.loaded",
           {{"numChannels", numChannels}, {"channelNames", AnalyticsValue::List(channelNames)}});
}

void AnalyticsService::trackLoadChannelsFailed(const std::string& errorMessage) {
    record("load_channels.failed", {{"errorMessage", errorMessage}});
}

void AnalyticsService::trackChannelDetailsKeyNotFound(const std::string& key,
                                                      const std::string& debugDescription,
                                                      const std::string& channelName,
                                                      const std::string& channelId) {
    record("channel_details.key_not_found", {{"key", key},
                                             {"debugDescription", debugDescription},
                                             {"channelName", channelName},
                                             {"channelId", channelId}});
}

void AnalyticsService::trackChannelSearched(const std::string& channelName) {
    record("youtube_channel.searched", {{"channelName", channelName}});
}

void AnalyticsService::trackChannelSearchFailed(const std::string& channelName) {
    record("youtube_channel_search.failed", {{"channelName", channelName}});
}

void AnalyticsService::trackAddNewChannelTapped() {
    record("add_new_channel.tapped");
}

void AnalyticsService::trackChannelDeleted(const std::string& channelName) {
    record("channel.deleted", {{"channelName", channelName}});
}

void AnalyticsService::trackChannelDeeplinkOpened(const std::string& channelUrl,
                                                  const std::string& widgetType,
                                                  const std::string& destination) {
    record("channel_deeplink.opened",
           {{"channelUrl", channelUrl}, {"widgetType", widgetType}, {"destination", destination}});
}

void AnalyticsService::trackMilestoneNotificationTapped(const std::string& channelId) {
    record("milestone_notification.tapped", {{"channelId", channelId}});
}

void AnalyticsService::trackContactButtonTapped() {
    record("contact_button.tapped");
}

void AnalyticsService::trackCustomizeScreenOpened(const std::string& channelName,
                                                  const std::string& channelUrl,
                                                  const std::string& subCount) {
    record("customize_widget_screen.opened",
           {{"channelName", channelName}, {"channelUrl", channelUrl}, {"subCount", subCount}});
}

void AnalyticsService::trackResetColorTapped() {
    record("reset_color.tapped");
}

void AnalyticsService::trackColorPaletteTapped(const std::string& paletteName) {
    record("color_palette.tapped", {{"paletteName", paletteName}});
}

void AnalyticsService::trackMilestonesEnabled(const std::string& channelName) {
    record("milestone_notifications.enabled", {{"channelName", channelName}});
}

void AnalyticsService::trackMilestonesDisabled(const std::string& channelName) {
    record("milestone_notifications.disabled", {{"channelName", channelName}});
}

void AnalyticsService::trackWidgetShareTapped(const std::string& page, const std::string& channelName) {
    record("widget_share.tapped", {{"page", page}, {"channelName", channelName}});
}

void AnalyticsService::trackWidgetShareSucceeded(const std::string& page, const std::string& channelName) {
    record("widget_share.succeeded", {{"page", page}, {"channelName", channelName}});
}

void AnalyticsService::trackWidgetShareFailed(const std::string& page, const std::string& channelName,
                                              const std::string& message) {
    record("widget_share.failed", {{"page", page}, {"channelName", channelName}, {"message", message}});
}

void AnalyticsService::trackShareBackgroundSelected(const std::string& name) {
    record("widget_share.background_selected", {{"name", name}});
}

void AnalyticsService::trackMilestoneScheduled(const std::string& channelName, std::int64_t milestone) {
    record("milestone_notification.scheduled", {{"channelName", channelName}, {"milestone", milestone}});
}

void AnalyticsService::trackMilestoneFailed(const std::string& errorMessage) {
    record("milestone_notification.failed", {{"errorMessage", errorMessage}});
}

void AnalyticsService::trackPermissionGranted() {
    record("notification_permission.granted");
}

void AnalyticsService::trackPermissionDenied() {
    record("notification_permission.denied");
}

void AnalyticsService::trackPermissionError(const std::string& errorMessage) {
    record("notification_permission.error", {{"errorMessage", errorMessage}});
}

void AnalyticsService::trackReviewRequested() {
    record("review.requested");
}

void AnalyticsService::trackRefreshFrequencyUpdated(const std::string& refreshFrequency) {
    record("refresh_frequency.updated", {{"refreshFrequency", refreshFrequency}});
}

void AnalyticsService::trackManualRefreshTapped(const std::string& widgetKind) {
    record("widget_manual_refresh.tapped", {{"widgetKind", widgetKind}});
}

void AnalyticsService::trackOnboardingShown() {
    record("onboarding.shown");
}

void AnalyticsService::trackOnboardingStepViewed() {
    record("onboarding.step_viewed");
}

void AnalyticsService::trackOnboardingAdvanced() {
    record("onboarding.advanced");
}

void AnalyticsService::trackOnboardingCompleted() {
    record("onboarding.completed");
}

void AnalyticsService::trackFAQScreenViewed() {
    record("faq_screen.viewed");
}

void AnalyticsService::trackFAQCellTapped(const std::string& question) {
    record("faq_cell.tapped", {{"question", question}});
}

void AnalyticsService::trackSendEmailFailure() {
    record("send_email.failure");
}

void AnalyticsService::trackShowUpdateTimeToggled(bool isToggled) {
    record("show_update_time.toggled", {{"isToggled", isToggled}});
}

void AnalyticsService::trackSimplifyNumbersToggled(bool isToggled) {
    record("simplify_numbers.toggled", {{"isToggled", isToggled}});
}

void AnalyticsService::trackRefreshButtonToggled(bool isToggled) {
    record("widget_refresh_button.toggled", {{"isToggled", isToggled}});
}

void AnalyticsService::trackTapDestinationChanged(const std::string& destination) {
    record("widget_tap_destination.changed", {{"destination", destination}});
}

void AnalyticsService::trackWidgetFontChanged(const std::string& font) {
    record("widget_font.changed", {{"font", font}});
}

void AnalyticsService::trackRateButtonTapped() {
    record("rate_button.tapped");
}

void AnalyticsService::trackChannelFetchFailed(const std::string& message) {
    record("widget.channel_fetch_failed", {{"message", message}});
}

void AnalyticsService::trackImageFetchFailed(const std::string& url, const std::string& error) {
    record("widget.image_fetch_failed", {{"url", url}, {"error", error}});
}

} // namespace tallyfern
