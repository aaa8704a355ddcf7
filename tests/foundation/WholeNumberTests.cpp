#include "platform/foundation/WholeNumber.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace platform;

namespace {

// What one text reads as with the sign refused and with it allowed.
template <class T> struct Case {
    std::string text;
    std::optional<T> digitsOnly, signed_;
};

template <class T> void check(std::initializer_list<Case<T>> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(parseWholeNumber<T>(c.text), c.digitsOnly) << '"' << c.text << "\" with the sign refused";
        EXPECT_EQ(parseWholeNumber<T>(c.text, LeadingSign::allowed), c.signed_)
            << '"' << c.text << "\" with a sign allowed";
    }
}

constexpr auto none = std::nullopt;

} // namespace

TEST(WholeNumber, DigitsAndOneLeadingSign) {
    check<std::int64_t>({
        {"0", 0, 0},
        {"42", 42, 42},
        {"007", 7, 7},
        {"0000000000000000000000000001", 1, 1}, // leading zeros do not count against the range
        {"+42", none, 42},
        {"-42", none, -42},
        {"-0", none, 0},
        {"+0", none, 0},
        {"", none, none},
        {"+", none, none},
        {"-", none, none},
        {"+-1", none, none},
        {"-+1", none, none},
        {"--1", none, none},
        {"++1", none, none},
        {"1-", none, none},
        {"- 1", none, none},
    });
}

TEST(WholeNumber, NothingBesideTheDigits) {
    check<std::int64_t>({
        {" 1", none, none},
        {"1 ", none, none},
        {"\t1", none, none},
        {"1\n", none, none},
        {"+ 1", none, none},
        {"1a", none, none},
        {"a1", none, none},
        {"0x10", none, none},
        {"1.0", none, none},
        {"1e3", none, none},
        {"1,000", none, none},
        {"1_000", none, none},
        {std::string("1\0", 2), none, none},
        {std::string("\0"
                     "1",
                     2),
         none, none},
        {"\xEF\xBC\x91", none, none}, // a fullwidth digit one
        {"\xD9\xA3", none, none},     // an Arabic-Indic digit three
        {"\xE2\x88\x92"
         "1",
         none, none}, // a minus sign that is not a hyphen-minus
    });
}

TEST(WholeNumber, TheBoundsOfEachType) {
    check<std::int64_t>({
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(),
         std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", none, none},
        {"-9223372036854775808", none, std::numeric_limits<std::int64_t>::min()},
        {"-9223372036854775809", none, none},
        {"99999999999999999999999999", none, none},
    });
    check<int>({
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", none, none},
        {"-2147483648", none, -2147483647 - 1},
        {"-2147483649", none, none},
    });
    check<std::int8_t>({
        {"127", 127, 127},
        {"128", none, none},
        {"-128", none, -128},
        {"-129", none, none},
    });
    check<std::uint8_t>({
        {"255", 255, 255},
        {"256", none, none},
        {"+255", none, 255},
    });
    // A type without negative values takes no minus, not even before zero.
    check<std::uint64_t>({
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max(),
         std::numeric_limits<std::uint64_t>::max()},
        {"18446744073709551616", none, none},
        {"-0", none, none},
        {"-1", none, none},
        {"+1", none, 1},
    });
}
