#include "core/CountText.h"
#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

using namespace tallyfern;

TEST(GroupedCount, GroupsWholeNumbersAndLeavesOtherTextAlone) {
    struct Case {
        const char *input, *expected;
    } cases[] = {
        {"1000000", "1,000,000"},
        {"-1500", "-1,500"},
        {"+42", "42"},
        {"12a", "12a"},
        {" 12", " 12"},
        {"", ""},
        {"+", "+"},
        {"9223372036854775807", "9,223,372,036,854,775,807"},
        {"9223372036854775808", "9223372036854775808"},
        {"1,000", "1,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groupedCount(c.input), c.expected) << c.input;
}

TEST(CompactCount, OneDecimalCutNeverRoundedUp) {
    struct Case {
        const char *input, *expected;
    } cases[] = {
        {"999", "999"},    {"1000", "1K"},           {"1234", "1.2K"},           {"999999", "999.9K"},
        {"1000000", "1M"}, {"100000000000", "100B"}, {"1500000000000", "1500B"}, {"-2500", "2.5K"},
        {"1e6", "1M"},     {"abc", "abc"},           {" 1000", " 1000"},         {"", ""},
        {"inf", "inf"},    {"1e30", "1e30"},         {"1000x", "1000x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compactCount(c.input), c.expected) << c.input;
}

TEST(CurrentTimeString, IsTheShortLocalTimeOfTheSharedClock) {
    platform::ScopedTestClock clock(platform::Date{1'767'280'020}); // 15:07 UTC
    EXPECT_EQ(currentTimeString(), "3:07\u202FPM");
}
