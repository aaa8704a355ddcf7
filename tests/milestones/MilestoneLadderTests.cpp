#include "core/MilestoneNotificationService.h"

#include <gtest/gtest.h>
#include <limits>

using tallyfern::MilestoneNotificationService;

namespace {

constexpr std::int64_t maxCount = std::numeric_limits<std::int64_t>::max();

TEST(MilestoneLadderTest, NextMilestoneIsTheNextMultipleOfTheCountsStep) {
    const std::pair<std::int64_t, std::optional<std::int64_t>> cases[] = {
        {std::numeric_limits<std::int64_t>::min(), 10},
        {-5, 10},
        {-3, 10},
        {0, 10},
        {95, 100},
        {99, 100},
        {100, 200},
        {9'950, 10'000},
        {9'999, 10'000},
        {10'000, 11'000},
        {12'345, 13'000},
        {49'999, 50'000},
        {50'000, 55'000},
        {99'999, 100'000},
        {100'000, 110'000},
        {999'999, 1'000'000},
        {1'000'000, 1'100'000},
        {1'234'567, 1'300'000},
        {99'999'999, 100'000'000},
        {100'000'000, 101'000'000},
        {999'999'999, 1'000'000'000},
        {1'000'000'000, 1'010'000'000},
        {9'223'372'036'849'999'999, 9'223'372'036'850'000'000},
        // Beyond the last milestone that fits in 64 bits there is none.
        {9'223'372'036'850'000'000, std::nullopt},
        {maxCount, std::nullopt},
    };
    for (auto [count, expected] : cases)
        EXPECT_EQ(MilestoneNotificationService::nextMilestone(count), expected) << count;
}

TEST(MilestoneLadderTest, OnlyTheFirstMilestoneAboveThePreviousCountIsCrossed) {
    struct Case {
        std::int64_t previous, current;
        std::optional<std::int64_t> crossed;
    };
    const Case cases[] = {
        {999, 1'000, 1'000},
        {95, 250, 100},
        {0, 10, 10},
        {-5, 10, 10},
        {5, 9, std::nullopt},
        {999, 999, std::nullopt},
        {1'200, 1'150, std::nullopt},
        {1'150, 1'200, 1'200},
        {9'999'999, 250'000'000, 10'000'000},
        {9'223'372'036'850'000'000, maxCount, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MilestoneNotificationService::crossedMilestone(c.previous, c.current), c.crossed)
            << c.previous << " to " << c.current;
}

TEST(MilestoneLadderTest, MilestonesAreWrittenWithGrouping) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {10, "10"}, {1'000, "1,000"}, {1'000'000, "1,000,000"}, {1'010'000'000, "1,010,000,000"}};
    for (auto [milestone, text] : cases)
        EXPECT_EQ(MilestoneNotificationService::formattedMilestone(milestone), text);
}

} // namespace
