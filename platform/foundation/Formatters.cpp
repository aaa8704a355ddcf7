#include "Formatters.h"

#include "UTF8.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unicase.h>
#include <unigbrk.h>

namespace platform {

namespace {

// The locale name the environment gives a category, in the order the C library reads it.
std::string environmentLocale(const char* categoryVariable) {
    for (const char* variable : {"LC_ALL", categoryVariable, "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return {};
}

// The C and POSIX locales state no preference, so they read as US English, the platform's default
// region, rather than as ungrouped digits and a 24-hour clock.
bool statesNoPreference(std::string_view name) {
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

struct LocaleDeleter {
    void operator()(locale_t locale) const { freelocale(locale); }
};
using Locale = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter>;

// One category of the environment's locale, or none for C, POSIX and a locale that is not installed.
// A locale object of its own leaves the process-wide locale as it is.
Locale environmentCategory(int mask, const char* categoryVariable) {
    if (statesNoPreference(environmentLocale(categoryVariable)))
        return nullptr;
    return Locale(newlocale(mask, "", static_cast<locale_t>(0)));
}

// Locale strings come in the locale's own character set; the result must be UTF-8.
std::string utf8OrEmpty(const char* text) {
    std::string_view view = text ? text : "";
    return firstInvalidUTF8(view) ? std::string() : std::string(view);
}

struct NumberConventions {
    std::string separator = ",";
    std::string grouping = "\3"; // sizes from the right; the last one repeats
};

NumberConventions numberConventions() {
    Locale locale = environmentCategory(LC_NUMERIC_MASK, "LC_NUMERIC");
    if (!locale)
        return {};
    return {utf8OrEmpty(nl_langinfo_l(THOUSANDS_SEP, locale.get())), nl_langinfo_l(GROUPING, locale.get())};
}

std::string grouped(std::string_view digits, const NumberConventions& conventions) {
    if (conventions.separator.empty() || conventions.grouping.empty())
        return std::string(digits);
    std::vector<std::string_view> groups; // from the right
    std::size_t end = digits.size(), rule = 0;
    while (end > 0) {
        std::size_t size = static_cast<unsigned char>(conventions.grouping[rule]);
        if (size == 0 || size >= CHAR_MAX || size >= end) // CHAR_MAX: no further grouping
            size = end;
        groups.push_back(digits.substr(end - size, size));
        end -= size;
        if (rule + 1 < conventions.grouping.size())
            ++rule;
    }
    std::string result;
    for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
        if (!result.empty())
            result += conventions.separator;
        result += *group;
    }
    return result;
}

struct TimeConventions {
    bool twelveHour = true;
    std::string am = "AM", pm = "PM";
};

// Whether a strftime format shows the hour on a 12-hour clock (%I, %l or %r, with any flags,
// width or E/O modifier between the % and the conversion).
bool usesTwelveHourClock(std::string_view format) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        std::size_t j = i + 1;
        while (j < format.size() &&
               std::string_view("-_0^#123456789EO").find(format[j]) != std::string_view::npos)
            ++j;
        if (j < format.size() && (format[j] == 'I' || format[j] == 'l' || format[j] == 'r'))
            return true;
        i = j; // also steps over "%%"
    }
    return false;
}

TimeConventions timeConventions() {
    Locale locale = environmentCategory(LC_TIME_MASK, "LC_TIME");
    if (!locale)
        return {};
    std::string_view format = nl_langinfo_l(T_FMT, locale.get());
    if (format == "%r")
        format = nl_langinfo_l(T_FMT_AMPM, locale.get());
    TimeConventions conventions{false, utf8OrEmpty(nl_langinfo_l(AM_STR, locale.get())),
                                utf8OrEmpty(nl_langinfo_l(PM_STR, locale.get()))};
    conventions.twelveHour = usesTwelveHourClock(format) && !conventions.am.empty();
    return conventions;
}

// The ISO 639 language of the environment's character-type locale ("tr" of "tr_TR.UTF-8"), which
// picks the special cases of case mapping. It needs no installed locale, only the name.
std::string caseMappingLanguage() {
    std::string name = environmentLocale("LC_CTYPE");
    std::string language = name.substr(0, name.find_first_of("_.@"));
    bool lowerLetters = !language.empty() && language.size() <= 3 &&
                        language.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
    return lowerLetters ? language : std::string();
}

using CaseMapping = std::uint8_t* (*)(const std::uint8_t*, std::size_t, const char*, uninorm_t, std::uint8_t*,
                                      std::size_t*);

std::string caseMapped(const std::string& text, CaseMapping map) {
    std::string language = caseMappingLanguage();
    std::size_t length = 0;
    std::unique_ptr<std::uint8_t, decltype(&std::free)> mapped(
        map(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
            language.empty() ? nullptr : language.c_str(), nullptr, nullptr, &length),
        &std::free);
    if (!mapped)
        return text; // out of memory: the text unchanged beats none
    return std::string(reinterpret_cast<const char*>(mapped.get()), length);
}

} // namespace

std::optional<std::string> NumberFormatter::decimalString(std::int64_t value) {
    // The magnitude as unsigned, so that INT64_MIN has one too.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string result = grouped(std::to_string(magnitude), numberConventions());
    return value < 0 ? "-" + result : result;
}

std::string DateFormatter::shortTimeString(Date date) {
    double seconds = std::floor(date.timeIntervalSince1970);
    // Some 300 million years either way, well inside the years a calendar date holds; the bound
    // also keeps the conversion to time_t defined.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e16)
        return {};
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&time, &local))
        return {};
    TimeConventions conventions = timeConventions();
    char digits[16];
    if (!conventions.twelveHour) {
        std::snprintf(digits, sizeof digits, "%02d:%02d", local.tm_hour, local.tm_min);
        return digits;
    }
    int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    std::snprintf(digits, sizeof digits, "%d:%02d", hour, local.tm_min);
    // A narrow no-break space keeps the hour and its AM or PM together, as the phone shows them.
    return std::string(digits) + "\u202F" + (local.tm_hour < 12 ? conventions.am : conventions.pm);
}

std::string UnicodeText::lowercased(const std::string& text) {
    return caseMapped(text, u8_tolower);
}

std::string UnicodeText::uppercased(const std::string& text) {
    return caseMapped(text, u8_toupper);
}

std::vector<std::size_t> UnicodeText::characterBoundaries(std::string_view text) {
    std::vector<std::size_t> boundaries;
    std::vector<char> breaks;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start;
        for (DecodedCodePoint decoded; end < text.size() && (decoded = decodeUTF8(text, end)).wellFormed;)
            end += decoded.length;
        if (end == start) {
            boundaries.push_back(start++);
            continue;
        }
        breaks.resize(end - start);
        u8_grapheme_breaks(reinterpret_cast<const std::uint8_t*>(text.data()) + start, end - start,
                           breaks.data());
        for (std::size_t i = 0; i < breaks.size(); ++i)
            if (breaks[i])
                boundaries.push_back(start + i);
        start = end;
    }
    boundaries.push_back(text.size());
    return boundaries;
}

std::size_t UnicodeText::characterCount(const std::string& text) {
    return characterBoundaries(text).size() - 1;
}

std::vector<std::string> UnicodeText::characters(const std::string& text) {
    std::vector<std::size_t> boundaries = characterBoundaries(text);
    std::vector<std::string> result;
    result.reserve(boundaries.size() - 1);
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i)
        result.push_back(text.substr(boundaries[i], boundaries[i + 1] - boundaries[i]));
    return result;
}

} // namespace platform
