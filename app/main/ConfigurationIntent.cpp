#include "app/main/ConfigurationIntent.h"

namespace tallyfern {

std::optional<ConfigurationIntentResponseCode> configurationIntentResponseCode(std::int64_t rawValue) {
    if (rawValue < 0 || rawValue > 6)
        return std::nullopt;
    return static_cast<ConfigurationIntentResponseCode>(rawValue);
}

} // namespace tallyfern
