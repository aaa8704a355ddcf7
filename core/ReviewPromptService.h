#pragma once

#if !TALLYFERN_WIDGET_EXTENSION

#include "platform/defaults/AppStorage.h"

#include <cstdint>
#include <functional>

namespace tallyfern {

// Decides when to ask the system for its rating prompt, at most three times, thirty days apart and
// once per stay in the foreground, and never after the user opened the review page from Settings.
// Used on the app's main thread only.
class ReviewPromptService {
public:
    static constexpr std::int64_t maxRequestCount = 3;
    static constexpr double cooldown = 2'592'000; // 30 days, in seconds

    static ReviewPromptService& shared();

    ReviewPromptService(platform::AppStorage<std::int64_t> requestCount,
                        platform::AppStorage<double> lastRequestedTimestamp,
                        platform::AppStorage<bool> hasTappedRateButton);

    bool shouldRequestReview(std::int64_t channelCount) const;
    // When a request is appropriate, records it and then runs requestReview (the platform's action).
    void requestReviewIfAppropriate(std::int64_t channelCount, const std::function<void()>& requestReview);

    platform::AppStorage<std::int64_t> requestCount;
    platform::AppStorage<double> lastRequestedTimestamp;
    platform::AppStorage<bool> hasTappedRateButton;
    // Cleared whenever the app's scene enters the foreground.
    bool didRequestReviewThisSession = false;
};

} // namespace tallyfern

#endif
