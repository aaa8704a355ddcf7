#include "CountText.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/Formatters.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace tallyfern {

namespace {

// An optional sign, then decimal digits only, within the 64-bit range.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    for (std::size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9')
            return std::nullopt;
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return std::nullopt;
    return value;
}

} // namespace

std::string groupedCount(const std::string& count) {
    if (count.empty())
        return count;
    auto value = wholeNumber(count);
    if (!value)
        return count;
    return platform::NumberFormatter::decimalString(*value).value_or(count);
}

std::string compactCount(const std::string& count) {
    if (count.empty() || std::isspace(static_cast<unsigned char>(count[0])))
        return count;
    char* end = nullptr;
    double value = std::strtod(count.c_str(), &end);
    if (end != count.c_str() + count.size())
        return count;
    double x = std::fabs(value);
    double unit;
    const char* suffix;
    if (x >= 1e9)
        unit = 1e9, suffix = "B";
    else if (x >= 1e6)
        unit = 1e6, suffix = "M";
    else if (x >= 1e3)
        unit = 1e3, suffix = "K";
    else
        return count;
    double tenths = x / unit * 10;
    // Beyond the range of a 64-bit whole number the cut has no defined value; keep the text.
    if (!std::isfinite(tenths) || tenths >= 9.2e18)
        return count;
    double shown = static_cast<double>(static_cast<std::int64_t>(tenths)) / 10;
    char text[64];
    std::snprintf(text, sizeof text, "%g%s", shown, suffix);
    return text;
}

std::string currentTimeString() {
    return platform::DateFormatter::shortTimeString(platform::Date::now());
}

} // namespace tallyfern
