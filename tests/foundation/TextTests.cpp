#include "platform/foundation/Formatters.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UUID.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <unicode/locid.h>

using namespace platform;

TEST(UUID, IsVersion4InCanonicalUpperCaseAndRoundTrips) {
    std::set<std::string> seen;
    std::regex canonical("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    for (int i = 0; i < 200; ++i) {
        auto text = UUID().uuidString();
        EXPECT_TRUE(std::regex_match(text, canonical)) << text;
        seen.insert(text);
        EXPECT_EQ(UUID::fromString(text)->uuidString(), text);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_FALSE(UUID::fromString("not-a-uuid"));
}

TEST(ICUText, DecimalGroupingShortTimeCaseAndCharacters) {
    EXPECT_EQ(NumberFormatter::decimalString(1234567), "1,234,567");
    EXPECT_EQ(NumberFormatter::decimalString(-1500), "-1,500");
    // 15:07 UTC: the short style has no seconds and no date.
    auto time = DateFormatter::shortTimeString(Date{1'767'280'020});
    EXPECT_EQ(time, "3:07\u202FPM");
    EXPECT_EQ(UnicodeText::lowercased("ÀÉÎ STRASSE"), "àéî strasse");
    EXPECT_EQ(UnicodeText::characterCount("e\u0301cole"), 5u);
    EXPECT_EQ(UnicodeText::characterCount("\U0001F1E9\U0001F1EA!"), 2u);
}

TEST(PercentEncoding, EncodesEverythingOutsideTheUnreservedSet) {
    struct Case {
        std::string text, encoded;
    } cases[] = {
        {"Pebble Pine ", "Pebble%20Pine%20"}, {"a&b#c", "a%26b%23c"}, {"1+1=2", "1%2B1%3D2"},
        {"~keep-this_.", "~keep-this_."},     {"Café", "Caf%C3%A9"},  {"@handle", "%40handle"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentEncodeQueryValue(c.text), c.encoded);
        EXPECT_EQ(percentDecode(c.encoded), c.text);
    }
}

TEST(Text, PercentEncodingForAQueryKeepsItsDelimiters) {
    EXPECT_EQ(percentEncodeForQuery("Tallyfern Channel Help"), "Tallyfern%20Channel%20Help");
    EXPECT_EQ(percentEncodeForQuery("a&b=c?d/e:f@g"), "a&b=c?d/e:f@g");
    EXPECT_EQ(percentEncodeForQuery("50% #1 \"Café\""), "50%25%20%231%20%22Caf%C3%A9%22");
}

TEST(URL, KeepsTextAsWrittenAndHostCase) {
    auto url = URL::string("tallyfern://UCabcDEF?widgetType=views_systemSmall");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "tallyfern");
    EXPECT_EQ(url->host(), "UCabcDEF");
    EXPECT_EQ(url->absoluteString(), "tallyfern://UCabcDEF?widgetType=views_systemSmall");
    for (const char* bad : {"", "no scheme", "http://exa mple.com", "://x"})
        EXPECT_FALSE(URL::string(bad)) << bad;
}

TEST(URL, ReadsAddressesWithoutAnAuthority) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* path;
        std::optional<std::string> query;
    };
    for (const auto& c : std::vector<Case>{
             {"mailto:a@b.example?subject=Hi%20there", "mailto", "a@b.example", "subject=Hi%20there"},
             {"app-settings:", "app-settings", "", std::nullopt},
             {"tel:+1-555-0100", "tel", "+1-555-0100", std::nullopt}}) {
        auto url = URL::string(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->host(), "");
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), c.query);
    }
    for (const char* bad : {"1x:abc", ":abc", "a b:c", "mailto:a b"})
        EXPECT_FALSE(URL::string(bad)) << bad;
}

TEST(URLComponents, ReplacesTheQueryWithEncodedItems) {
    auto components = URLComponents::fromURL(*URL::string("tallyfern://UCabc?old=1"));
    ASSERT_TRUE(components);
    components->setQueryItems({{"widgetType", "combined_systemMedium"}});
    EXPECT_EQ(components->url()->absoluteString(), "tallyfern://UCabc?widgetType=combined_systemMedium");
    components->setQueryItems({{"q", "a b&c"}});
    EXPECT_EQ(components->percentEncodedQuery, "q=a%20b%26c");
    EXPECT_EQ(components->queryItems(), (std::vector<URLQueryItem>{{"q", "a b&c"}}));
}

TEST(ICUText, TheCLocaleReadsAsUSEnglishNotUngroupedPOSIX) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale previous = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("en_US_POSIX"), status);
    EXPECT_EQ(NumberFormatter::decimalString(1284500), "1,284,500");
    icu::Locale::setDefault(previous, status);
}
