#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tallyfern {

// The one way the system records a usage event: one operation per event of the catalogue, each
// building the event's properties and handing it to the recorder's main instance. Safe to call
// from any thread; nothing is returned or reported.
class AnalyticsService {
public:
    static AnalyticsService& shared();

    // Sets the recorder up for this process with the project token: automatic events on, a flush
    // every 60 seconds, batches to the endpoint of the build (TALLYFERN_ANALYTICS_ENDPOINT). The
    // app does this at launch. Each flush also sends, with this token, the events that the widget
    // extension handed over in the app group's shared queue.
    static void initializeRecorder(const std::string& projectToken);
    // For the widget extension, which never holds the token: every event of this process goes into
    // the app group's shared queue (durably, bounded like the recorder's own) and nothing is sent;
    // the app's recorder sends them at its next flush.
    static void initializeExtensionRecorder();

    void trackAppOpened();
    void trackChannelsLoaded(std::int64_t numChannels, const std::vector<std::string>& channelNames);
    void trackLoadChannelsFailed(const std::string& errorMessage);
    void trackChannelDetailsKeyNotFound(const std::string& key, const std::string& debugDescription,
                                        const std::string& channelName, const std::string& channelId);
    void trackChannelSearched(const std::string& channelName);
    void trackChannelSearchFailed(const std::string& channelName);
    void trackAddNewChannelTapped();
    void trackChannelDeleted(const std::string& channelName);
    void trackChannelDeeplinkOpened(const std::string& channelUrl, const std::string& widgetType,
                                    const std::string& destination);
    void trackMilestoneNotificationTapped(const std::string& channelId);
    void trackContactButtonTapped();
    void trackCustomizeScreenOpened(const std::string& channelName, const std::string& channelUrl,
                                    const std::string& subCount);
    void trackResetColorTapped();
    void trackColorPaletteTapped(const std::string& paletteName);
    void trackMilestonesEnabled(const std::string& channelName);
    void trackMilestonesDisabled(const std::string& channelName);
    void trackWidgetShareTapped(const std::string& page, const std::string& channelName);
    void trackWidgetShareSucceeded(const std::string& page, const std::string& channelName);
    void trackWidgetShareFailed(const std::string& page, const std::string& channelName,
                                const std::string& message);
    void trackShareBackgroundSelected(const std::string& name);
    void trackMilestoneScheduled(const std::string& channelName, std::int64_t milestone);
    void trackMilestoneFailed(const std::string& errorMessage);
    void trackPermissionGranted();
    void trackPermissionDenied();
    void trackPermissionError(const std::string& errorMessage);
    void trackReviewRequested();
    void trackRefreshFrequencyUpdated(const std::string& refreshFrequency);
    void trackManualRefreshTapped(const std::string& widgetKind);
    void trackOnboardingShown();
    void trackOnboardingStepViewed();
    void trackOnboardingAdvanced();
    void trackOnboardingCompleted();
    void trackFAQScreenViewed();
    void trackFAQCellTapped(const std::string& question);
    void trackSendEmailFailure();
    void trackShowUpdateTimeToggled(bool isToggled);
    void trackSimplifyNumbersToggled(bool isToggled);
    void trackRefreshButtonToggled(bool isToggled);
    void trackTapDestinationChanged(const std::string& destination);
    void trackWidgetFontChanged(const std::string& font);
    void trackRateButtonTapped();
    void trackChannelFetchFailed(const std::string& message);
    void trackImageFetchFailed(const std::string& url, const std::string& error);

private:
    AnalyticsService() = default;
};

} // namespace tallyfern
