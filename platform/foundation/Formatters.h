#pragma once

#include "Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Locale-aware text on glibc's locale data and libunistring's Unicode tables. The locale comes
// from the environment (LC_ALL, then the category's variable, then LANG) and never from the
// process-wide locale. Numbers and times in the C and POSIX locales, and in one that is not
// installed, read as US English; case mapping needs only the name's language.
struct NumberFormatter {
    // Decimal style with the locale's grouping ("1,234,567" in English) and an ASCII minus sign.
    static std::optional<std::string> decimalString(std::int64_t value);
};

struct DateFormatter {
    // The locale's short time style without a date ("3:07\u202FPM" in English, "15:07" where the
    // locale keeps a 24-hour clock), in the local time zone; empty for a date no calendar holds.
    static std::string shortTimeString(Date date);
};

struct UnicodeText {
    // Full Unicode case mapping with the special cases of the locale's language (Turkish and
    // Azerbaijani dotted and dotless i, Lithuanian dots); ill-formed UTF-8 becomes U+FFFD.
    static std::string lowercased(const std::string& text);
    static std::string uppercased(const std::string& text);
    // The number of user-perceived characters (extended grapheme clusters). A byte that starts no
    // well-formed UTF-8 sequence is a character of its own.
    static std::size_t characterCount(const std::string& text);
    // Byte offsets where the user-perceived characters begin, then the text's end ({0} when empty).
    // Each byte that starts no well-formed sequence is a character of its own.
    static std::vector<std::size_t> characterBoundaries(std::string_view text);
    // The user-perceived characters themselves, in order, each as its bytes of text: together they
    // are the text again.
    static std::vector<std::string> characters(const std::string& text);
};

} // namespace platform
