/*
 * Tests the text helpers: UUID strings, percent encoding, URL parsing, locale-dependent number and
 * time formatting, Unicode case mapping and splitting into characters. The locale tests set
 * LC_ALL, the per-category variables and LANG through a ScopedLocale held for one case. They
 * expect the formatters to read those variables while the process locale stays "C". One test
 * compiles real locale data with localedef into a temporary folder named by LOCPATH, and it skips
 * when the tool or the sources are missing. The last tests give the Unicode helpers
 * grapheme-cluster edge cases and malformed bytes.
 */
#include "platform/foundation/Formatters.h"
#include "platform/foundation/Subprocess.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UTF8.h"
#include "platform/foundation/UUID.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TemporaryHome.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <regex>
#include <set>

using namespace platform;

TEST(UUID, IsVersion4InCanonicalUpperCaseAndRoundTrips) {
    std::set<std::string> seen;
    // Canonical version 4 form: the third group starts with 4, the fourth with 8, 9, A or B, and
    // lowercase hex does not match.
    std::regex canonical("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    for (int i = 0; i < 200; ++i) {
        auto text = UUID().uuidString();
        EXPECT_TRUE(std::regex_match(text, canonical)) << text;
        seen.insert(text);
        // Parsing the text and printing it again must give the same text back.
        EXPECT_EQ(UUID::fromString(text)->uuidString(), text);
    }
    // Each of the 200 strings must be distinct; a duplicate would shrink the set.
    EXPECT_EQ(seen.size(), 200u);
    // Text that is not a UUID gives an empty result.
    EXPECT_FALSE(UUID::fromString("not-a-uuid"));
}

TEST(LocaleText, DecimalGroupingShortTimeCaseAndCharacters) {
    EXPECT_EQ(NumberFormatter::decimalString(1234567), "1,234,567");
    EXPECT_EQ(NumberFormatter::decimalString(-1500), "-1,500");
    // 15:07 UTC: the short style has no seconds and no date.
    auto time = DateFormatter::shortTimeString(Date{1'767'280'020});
    // The space before PM is U+202F, a narrow no-break space, not an ASCII space.
    EXPECT_EQ(time, "3:07\u202FPM");
    EXPECT_EQ(UnicodeText::lowercased("ÀÉÎ STRASSE"), "àéî strasse");
    // The e and its combining acute count as one character, so six code points give 5 characters.
    EXPECT_EQ(UnicodeText::characterCount("e\u0301cole"), 5u);
    // The two regional-indicator code points pair into one character, and the exclamation mark
    // makes 2.
    EXPECT_EQ(UnicodeText::characterCount("\U0001F1E9\U0001F1EA!"), 2u);
}

TEST(PercentEncoding, EncodesEverythingOutsideTheUnreservedSet) {
    struct Case {
        std::string text, encoded;
    } cases[] = {
        {"Pebble Pine ", "Pebble%20Pine%20"}, {"a&b#c", "a%26b%23c"}, {"1+1=2", "1%2B1%3D2"},
        {"~keep-this_.", "~keep-this_."},     {"Café", "Caf%C3%A9"},  {"@handle", "%40handle"},
    };
    // Each case is checked both ways: encoding gives the expected text, and decoding that gives
    // the original back.
    for (const auto& c : cases) {
        EXPECT_EQ(percentEncodeQueryValue(c.text), c.encoded);
        EXPECT_EQ(percentDecode(c.encoded), c.text);
    }
}

TEST(Text, PercentEncodingForAQueryKeepsItsDelimiters) {
    EXPECT_EQ(percentEncodeForQuery("Tallyfern Channel Help"), "Tallyfern%20Channel%20Help");
    EXPECT_EQ(percentEncodeForQuery("a&b=c?d/e:f@g"), "a&b=c?d/e:f@g");
    // Unlike percentEncodeQueryValue, the query delimiters & = ? / : @ stay as they are. Space, #,
    // quotes and non-ASCII bytes are escaped, and % becomes %25 so the result can be decoded.
    EXPECT_EQ(percentEncodeForQuery("50% #1 \"Café\""), "50%25%20%231%20%22Caf%C3%A9%22");
}

TEST(URL, KeepsTextAsWrittenAndHostCase) {
    auto url = URL::string("tallyfern://UCabcDEF?widgetType=views_systemSmall");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "tallyfern");
    // The host keeps its mixed case exactly as written.
    EXPECT_EQ(url->host(), "UCabcDEF");
    EXPECT_EQ(url->absoluteString(), "tallyfern://UCabcDEF?widgetType=views_systemSmall");
    // Empty text, text without a scheme, a space in the host and an empty scheme are all rejected.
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
        // These addresses have no authority, so the host is empty and the path runs from after the
        // colon up to any ?.
        EXPECT_EQ(url->host(), "");
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), c.query);
    }
    // A scheme that starts with a digit, an empty scheme, a space in the scheme and a space in the
    // path are all rejected.
    for (const char* bad : {"1x:abc", ":abc", "a b:c", "mailto:a b"})
        EXPECT_FALSE(URL::string(bad)) << bad;
}

TEST(URLComponents, ReplacesTheQueryWithEncodedItems) {
    auto components = URLComponents::fromURL(*URL::string("tallyfern://UCabc?old=1"));
    ASSERT_TRUE(components);
    // setQueryItems replaces the old query instead of adding to it, so old=1 disappears.
    components->setQueryItems({{"widgetType", "combined_systemMedium"}});
    EXPECT_EQ(components->url()->absoluteString(), "tallyfern://UCabc?widgetType=combined_systemMedium");
    components->setQueryItems({{"q", "a b&c"}});
    // The value is escaped as percentEncodeQueryValue would do it (space to %20, & to %26), and
    // queryItems decodes it back.
    EXPECT_EQ(components->percentEncodedQuery, "q=a%20b%26c");
    EXPECT_EQ(components->queryItems(), (std::vector<URLQueryItem>{{"q", "a b&c"}}));
}

namespace {

// 15:07:00 UTC on 1 January 2026; the tests run with TZ=UTC.
constexpr double afternoon = 1'767'280'020;

// The locale variables as one test case sets them; none stands for unset.
struct LocaleEnvironment {
    // The only field without a default, so LocaleEnvironment{name} sets LC_ALL alone.
    const char* all;
    const char* numeric = nullptr;
    const char* time = nullptr;
    const char* ctype = nullptr;
    const char* lang = nullptr;
};

// Holds one ScopedVariable per locale variable, so all five are set, or left unset for nullptr,
// while the object lives.
class ScopedLocale {
public:
    explicit ScopedLocale(const LocaleEnvironment& environment)
        : all_("LC_ALL", environment.all), numeric_("LC_NUMERIC", environment.numeric),
          time_("LC_TIME", environment.time), ctype_("LC_CTYPE", environment.ctype),
          lang_("LANG", environment.lang) {}

private:
    tftest::ScopedVariable all_, numeric_, time_, ctype_, lang_;
};

} // namespace

TEST(LocaleText, TheCAndPOSIXLocalesAndOnesNotInstalledReadAsUSEnglish) {
    // Every name is tried three ways: through LC_ALL, through each category variable plus LANG,
    // and through LANG alone.
    for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8", "xx_YY.UTF-8", "de_ZZ.UTF-8"}) {
        for (const LocaleEnvironment& environment :
             {LocaleEnvironment{name}, LocaleEnvironment{nullptr, name, name, name, name},
              LocaleEnvironment{nullptr, nullptr, nullptr, nullptr, name}}) {
            ScopedLocale locale(environment);
            EXPECT_EQ(NumberFormatter::decimalString(1284500), "1,284,500") << name;
            EXPECT_EQ(NumberFormatter::decimalString(-1500), "-1,500") << name;
            EXPECT_EQ(DateFormatter::shortTimeString(Date{afternoon}), "3:07\u202FPM") << name;
        }
    }
    // The process-wide locale is never changed to read the environment's.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

TEST(LocaleText, DecimalStringsGroupEveryMagnitudeWithAnASCIIMinus) {
    ScopedLocale locale({"C"});
    struct Case {
        std::int64_t value;
        const char* text;
    };
    // INT64_MIN has no positive counterpart in int64_t, so it tests formatting that cannot just
    // negate the value and print its digits.
    for (const auto& [value, text] : std::initializer_list<Case>{
             {0, "0"},
             {7, "7"},
             {-7, "-7"},
             {999, "999"},
             {1000, "1,000"},
             {-999'999, "-999,999"},
             {1'000'000, "1,000,000"},
             {INT64_MAX, "9,223,372,036,854,775,807"},
             {INT64_MIN, "-9,223,372,036,854,775,808"},
         })
        EXPECT_EQ(NumberFormatter::decimalString(value), text) << value;
}

TEST(LocaleText, ShortTimesOnTheTwelveHourClock) {
    ScopedLocale locale({"C"});
    constexpr double midnight = 1'767'225'600; // 1 January 2026, 00:00 UTC
    struct Case {
        double seconds;
        const char* text;
    };
    for (const auto& [seconds, text] : std::initializer_list<Case>{
             {midnight, "12:00\u202FAM"},
             {midnight + 59 * 60 + 59.9, "12:59\u202FAM"}, // seconds are dropped, never rounded up
             {midnight + 9 * 3600 + 5 * 60, "9:05\u202FAM"},
             {midnight + 11 * 3600 + 59 * 60, "11:59\u202FAM"},
             {midnight + 12 * 3600, "12:00\u202FPM"},
             {midnight + 13 * 3600 + 60, "1:01\u202FPM"},
             {midnight - 60, "11:59\u202FPM"}, // before: the evening of the last day of 2025
             {-0.5, "11:59\u202FPM"},          // half a second before 1970 is still 23:59:59
         })
        EXPECT_EQ(DateFormatter::shortTimeString(Date{seconds}), text) << seconds;
    // NaN, the infinities and values of ±1e300 seconds give an empty string instead of a time.
    for (double unreadable :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 1e300, -1e300})
        EXPECT_EQ(DateFormatter::shortTimeString(Date{unreadable}), "") << unreadable;
}

#if defined(__SANITIZE_ADDRESS__)
// glibc's newlocale never frees the list it splits LOCPATH into; only the test below sets LOCPATH.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\n";
}
#endif

// Real glibc locale data, compiled into a private folder that LOCPATH names, so that the check
// does not depend on which locales the machine has installed.
TEST(LocaleText, InstalledLocalesGiveTheirGroupingAndClock) {
    // A missing localedef or a failed compile skips the test instead of failing it.
    if (!isProgramOnPath("localedef"))
        GTEST_SKIP() << "no localedef to compile locales with";
    tftest::TemporaryHome home;
    std::vector<std::future<bool>> compiled;
    for (const char* source : {"de_DE", "en_GB", "en_IN", "en_US", "bg_BG"})
        compiled.push_back(std::async(std::launch::async, [&home, source] {
            auto folder = home.path() / (std::string(source) + ".UTF-8");
            // Each locale is written to a folder named like the locale, for example de_DE.UTF-8,
            // inside the folder that LOCPATH names below.
            return runSubprocess({"localedef", "-i", source, "-f", "UTF-8", folder.string()}).succeeded();
        }));
    for (auto& done : compiled)
        if (!done.get())
            GTEST_SKIP() << "the locale sources are not installed";
    // LOCPATH is set only after every compile has succeeded, and it applies to all the lookups in
    // the loop.
    tftest::ScopedVariable path("LOCPATH", home.path().string());
    struct Case {
        LocaleEnvironment environment;
        const char* number;
        const char* time;
    };
    for (const auto& [environment, number, time] : std::initializer_list<Case>{
             {{"de_DE.UTF-8"}, "-1.234.567", "15:07"},
             {{"en_GB.UTF-8"}, "-1,234,567", "15:07"}, // AM and PM strings, but a 24-hour clock
             {{"en_US.UTF-8"}, "-1,234,567", "3:07\u202FPM"},
             {{"en_IN.UTF-8"}, "-12,34,567", "3:07\u202FPM"}, // groups of three, then of two
             {{"bg_BG.UTF-8"}, "-1234567", "15:07"},          // no separator: ungrouped digits
             // Each category from its own variable when LC_ALL is unset, then from LANG.
             {{nullptr, "de_DE.UTF-8", "en_US.UTF-8", nullptr, "en_GB.UTF-8"}, "-1.234.567", "3:07\u202FPM"},
             {{nullptr, nullptr, nullptr, nullptr, "de_DE.UTF-8"}, "-1.234.567", "15:07"},
             {{nullptr, "C", "POSIX", nullptr, "de_DE.UTF-8"}, "-1,234,567", "3:07\u202FPM"},
         }) {
        ScopedLocale locale(environment);
        // A label of LC_ALL, LC_NUMERIC and LANG for failure messages, with unset ones shown as
        // empty.
        std::string name = std::string(environment.all ? environment.all : "") + "/" +
                           (environment.numeric ? environment.numeric : "") + "/" +
                           (environment.lang ? environment.lang : "");
        EXPECT_EQ(NumberFormatter::decimalString(-1'234'567), number) << name;
        EXPECT_EQ(DateFormatter::shortTimeString(Date{afternoon}), time) << name;
    }
}

// The case mapping needs only the language of the name: these locales need not be installed.
TEST(LocaleText, CaseMappingFollowsTheLanguageOfTheCharacterTypeLocale) {
    struct Case {
        LocaleEnvironment environment;
        const char* text;
        const char* upper;
        const char* lower;
    };
    for (const auto& [environment, text, upper, lower] : std::initializer_list<Case>{
             {{"en_US.UTF-8"}, "Iii", "III", "iii"},
             {{"C"}, "Iii", "III", "iii"},
             {{"tr_TR.UTF-8"}, "Iii", "Iİİ", "ıii"},
             {{"tr_TR.UTF-8"}, "İstanbul", "İSTANBUL", "istanbul"},
             {{"tr"}, "i", "İ", "i"},
             {{"az_AZ.UTF-8"}, "Iii", "Iİİ", "ıii"},
             // A dot above stays on a lowercase i with an accent in Lithuanian.
             {{"lt_LT.UTF-8"}, "\u00CC", "\u00CC", "i\u0307\u0300"},
             {{"de_DE.UTF-8"}, "\u00CC", "\u00CC", "\u00EC"},
             {{nullptr, nullptr, nullptr, "tr_TR.UTF-8", "en_US.UTF-8"}, "i", "İ", "i"},
             {{nullptr, nullptr, nullptr, nullptr, "tr_TR.UTF-8"}, "i", "İ", "i"},
             {{"en_US.UTF-8", nullptr, nullptr, "tr_TR.UTF-8"}, "i", "I", "i"}, // LC_ALL wins
             {{"TR_tr"}, "i", "I", "i"},                                        // not a language code
             // Special casing without a language: ß widens, a final sigma takes its own form.
             {{"en_US.UTF-8"}, "straße", "STRASSE", "straße"},
             {{"en_US.UTF-8"}, "ΟΔΟΣ", "ΟΔΟΣ", "οδος"},
         }) {
        ScopedLocale locale(environment);
        // Names the variable that should decide, for failure messages: LC_ALL, else LC_CTYPE, else
        // LANG.
        std::string name = environment.all ? environment.all : environment.ctype ? environment.ctype : "LANG";
        EXPECT_EQ(UnicodeText::uppercased(text), upper) << name << ": " << text;
        EXPECT_EQ(UnicodeText::lowercased(text), lower) << name << ": " << text;
    }
}

TEST(LocaleText, CharactersAreExtendedGraphemeClusters) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> characters;
    };
    for (const auto& [name, text, characters] : std::initializer_list<Case>{
             {"empty", "", {}},
             {"plain letters", "abc", {"a", "b", "c"}},
             {"combining marks", "e\u0301\u0323x", {"e\u0301\u0323", "x"}},
             {"a mark with nothing to combine with", "\u0301a", {"\u0301", "a"}},
             {"joined emoji",
              "\U0001F468\u200D\U0001F469\u200D\U0001F467!",
              {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "!"}},
             {"skin tone and variation",
              "\U0001F44D\U0001F3FD\u2764\uFE0F",
              {"\U0001F44D\U0001F3FD", "\u2764\uFE0F"}},
             {"flags pair their letters",
              "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1EF",
              {"\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7", "\U0001F1EF"}},
             {"Hangul jamo and syllables",
              "\u1100\u1161\u11A8\uAC00\uAC01",
              {"\u1100\u1161\u11A8", "\uAC00", "\uAC01"}},
             {"carriage return and line feed", "a\r\nb", {"a", "\r\n", "b"}},
             {"NUL inside", std::string("a\0\u0301b", 5), {"a", std::string(1, '\0'), "\u0301", "b"}},
             {"each invalid byte alone", "a\x80\xC3z", {"a", "\x80", "\xC3", "z"}},
             {"a four-byte sequence cut short", "\xF0\x9F\x98!", {"\xF0", "\x9F", "\x98", "!"}},
             {"marks after an invalid byte", "\xFF\u0301", {"\xFF", "\u0301"}},
         }) {
        EXPECT_EQ(UnicodeText::characters(text), characters) << name;
        EXPECT_EQ(UnicodeText::characterCount(text), characters.size()) << name;
    }
}

// Whatever the bytes, nothing crashes, case mapping gives UTF-8 back and the characters are the
// text again.
TEST(LocaleText, OddInputsNeitherCrashNorLoseBytes) {
    ScopedLocale locale({"tr_TR.UTF-8"});
    for (const std::string& text : std::initializer_list<std::string>{
             "", std::string(1, '\0'), std::string("i\0I", 3), "\x80", "\xBF\xBF\xBF", "\xC3", "\xE2\x82",
             "\xF0\x9F\x98", "\xF0\x9F\x98\x41", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF\xFE",
             "\u0301\u0301\u0301", "\u200D", "\U0001F1E9", std::string(5000, 'i') + "\xCC"}) {
        for (const std::string& mapped : {UnicodeText::uppercased(text), UnicodeText::lowercased(text)})
            EXPECT_FALSE(firstInvalidUTF8(mapped)) << "from " << text.size() << " bytes";
        std::string joined;
        for (const auto& character : UnicodeText::characters(text))
            joined += character;
        // Splitting adds and loses nothing: joining the characters restores the input byte for
        // byte.
        EXPECT_EQ(joined, text);
        // characterCount must agree with the length of the list that characters returns.
        EXPECT_EQ(UnicodeText::characterCount(text), UnicodeText::characters(text).size());
    }
}
