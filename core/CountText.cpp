#include "CountText.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/Formatters.h"
#include "platform/foundation/WholeNumber.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace tallyfern {

std::string groupedCount(const std::string& count) {
    if (count.empty())
        return count;
    auto value = platform::parseWholeNumber<std::int64_t>(count, platform::LeadingSign::allowed);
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
