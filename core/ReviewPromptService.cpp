#include "ReviewPromptService.h"

#if !TALLYFERN_WIDGET_EXTENSION

#include "core/AnalyticsService.h"
#include "core/AppGroup.h"
#include "platform/foundation/Date.h"

namespace tallyfern {

ReviewPromptService& ReviewPromptService::shared() {
    static auto* service = new ReviewPromptService(StoreKeys::reviewPromptRequestCount(),
                                                   StoreKeys::reviewPromptLastRequestedTimestamp(),
                                                   StoreKeys::reviewPromptHasTappedRateButton());
    return *service;
}

ReviewPromptService::ReviewPromptService(platform::AppStorage<std::int64_t> requestCount,
                                         platform::AppStorage<double> lastRequestedTimestamp,
                                         platform::AppStorage<bool> hasTappedRateButton)
    : requestCount(std::move(requestCount)), lastRequestedTimestamp(std::move(lastRequestedTimestamp)),
      hasTappedRateButton(std::move(hasTappedRateButton)) {}

bool ReviewPromptService::shouldRequestReview(std::int64_t channelCount) const {
    if (channelCount <= 0 || hasTappedRateButton.get() || didRequestReviewThisSession)
        return false;
    if (requestCount.get() >= maxRequestCount)
        return false;
    double last = lastRequestedTimestamp.get();
    return !(last > 0) || platform::Date::now().timeIntervalSince1970 - last >= cooldown;
}

void ReviewPromptService::requestReviewIfAppropriate(std::int64_t channelCount,
                                                     const std::function<void()>& requestReview) {
    if (!shouldRequestReview(channelCount))
        return;
    didRequestReviewThisSession = true;
    requestCount.set(requestCount.get() + 1);
    lastRequestedTimestamp.set(platform::Date::now().timeIntervalSince1970);
    AnalyticsService::shared().trackReviewRequested();
    if (requestReview)
        requestReview();
}

} // namespace tallyfern

#endif
