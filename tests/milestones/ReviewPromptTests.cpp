#include "core/AppGroup.h"
#include "core/ReviewPromptService.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/foundation/Clock.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using tallyfern::ReviewPromptService;
using tallyfern::StoreKeys;

namespace {

constexpr double day = 86'400;

class ReviewPromptTest : public testing::Test {
protected:
    std::size_t reviewEvents() const {
        std::size_t count = 0;
        for (const auto& event : platform::AnalyticsRecorder::mainInstance().queuedEvents())
            count += event.name == "review.requested" && event.properties.empty();
        return count;
    }

    tftest::TemporaryHome home;
    platform::ScopedTestClock clock;
    ReviewPromptService service{StoreKeys::reviewPromptRequestCount(),
                                StoreKeys::reviewPromptLastRequestedTimestamp(),
                                StoreKeys::reviewPromptHasTappedRateButton()};
    int prompts = 0;
};

TEST_F(ReviewPromptTest, AtMostThreeRequestsThirtyDaysApartAndOncePerForegroundStay) {
    struct Step {
        const char* what;
        double advance;
        bool foreground;
        std::int64_t channels;
        bool requests;
    };
    const Step steps[] = {
        {"no channels yet", 0, false, 0, false},
        {"first channel on a fresh install", 0, false, 1, true},
        {"second channel in the same stay", 60, false, 2, false},
        {"back from the background", 60, true, 2, false},
        {"29 days and 23 hours later", 30 * day - 3600 - 120, true, 3, false},
        {"exactly 30 days later", 3600, true, 3, true},
        {"no channels left", 30 * day, true, 0, false},
        {"another 30 days", 0, true, 1, true},
        {"after three requests", 365 * day, true, 5, false},
    };
    int expectedPrompts = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        clock->advance(step.advance);
        if (step.foreground)
            service.didRequestReviewThisSession = false;
        EXPECT_EQ(service.shouldRequestReview(step.channels), step.requests);

        service.requestReviewIfAppropriate(step.channels, [&] { ++prompts; });

        if (step.requests) {
            ++expectedPrompts;
            EXPECT_EQ(StoreKeys::reviewPromptLastRequestedTimestamp().get(),
                      clock->now().timeIntervalSince1970);
            EXPECT_TRUE(service.didRequestReviewThisSession);
        }
        EXPECT_EQ(prompts, expectedPrompts);
        EXPECT_EQ(StoreKeys::reviewPromptRequestCount().get(), expectedPrompts);
        EXPECT_EQ(reviewEvents(), static_cast<std::size_t>(expectedPrompts));
    }
}

TEST_F(ReviewPromptTest, NeverAgainOnceTheRateRowWasTapped) {
    StoreKeys::reviewPromptHasTappedRateButton().set(true);
    for (int month = 0; month < 4; ++month) {
        clock->advance(31 * day);
        service.didRequestReviewThisSession = false;
        service.requestReviewIfAppropriate(3, [&] { ++prompts; });
    }
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(StoreKeys::reviewPromptRequestCount().get(), 0);
    EXPECT_EQ(reviewEvents(), 0u);
}

TEST_F(ReviewPromptTest, TheRequestIsRecordedBeforeTheActionRuns) {
    service.requestReviewIfAppropriate(1, [&] {
        ++prompts;
        EXPECT_EQ(StoreKeys::reviewPromptRequestCount().get(), 1);
        EXPECT_EQ(StoreKeys::reviewPromptLastRequestedTimestamp().get(), clock->now().timeIntervalSince1970);
        EXPECT_EQ(reviewEvents(), 1u);
    });
    EXPECT_EQ(prompts, 1);
}

TEST_F(ReviewPromptTest, StoredStateIsSharedAcrossInstances) {
    StoreKeys::reviewPromptRequestCount().set(ReviewPromptService::maxRequestCount);
    EXPECT_FALSE(service.shouldRequestReview(1));
    StoreKeys::reviewPromptRequestCount().set(1);
    StoreKeys::reviewPromptLastRequestedTimestamp().set(clock->now().timeIntervalSince1970 - 10 * day);
    EXPECT_FALSE(service.shouldRequestReview(1));
    clock->advance(20 * day);
    EXPECT_TRUE(service.shouldRequestReview(1));
}

} // namespace
