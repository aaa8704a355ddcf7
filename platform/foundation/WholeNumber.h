#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace platform {

// Whether a whole number's text may start with a sign.
enum class LeadingSign {
    refused, // decimal digits only, as in protocol fields and query parameters
    allowed, // one "+" or "-" before the digits ("-" only where the type has negative values)
};

// The whole number that all of text spells in ASCII decimal digits, leading zeros allowed; none
// when text is empty, holds anything else (white space, a second sign, a decimal point, other
// digits), or names a number outside T.
template <std::integral T>
requires(!std::same_as<T, bool>) std::optional<T> parseWholeNumber(std::string_view text,
                                                                   LeadingSign sign = LeadingSign::refused) {
    std::string_view digits = text;
    bool negative = false;
    if (sign == LeadingSign::allowed && !digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || (negative && !std::is_signed_v<T>))
        return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    // The minus goes to the conversion with the digits, so that the most negative value fits.
    const char* first = negative ? digits.data() - 1 : digits.data();
    const char* last = digits.data() + digits.size();
    T value{};
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

} // namespace platform
