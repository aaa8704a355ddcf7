#pragma once

#include "Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Locale-aware text through ICU. The current locale comes from the environment (LC_ALL, LANG).
struct NumberFormatter {
    // Decimal style with the locale's grouping ("1,234,567" in English). None when ICU fails.
    static std::optional<std::string> decimalString(std::int64_t value);
};

struct DateFormatter {
    // The locale's short time style without a date ("3:07 PM" in English), in the local time zone.
    static std::string shortTimeString(Date date);
};

struct UnicodeText {
    // Full Unicode lower-casing in the current locale.
    static std::string lowercased(const std::string& text);
    static std::string uppercased(const std::string& text);
    // The number of user-perceived characters (extended grapheme clusters).
    static std::size_t characterCount(const std::string& text);
    // The user-perceived characters themselves, in order, each as its UTF-8 text.
    static std::vector<std::string> characters(const std::string& text);
};

} // namespace platform
