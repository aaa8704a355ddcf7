#pragma once

#include <cstdint>
#include <optional>

namespace tallyfern {

// The intent declarations generated for the app, which nothing uses: the widgets are configured
// through their own app intent.

// An intent with no parameters.
class ConfigurationIntent {};

enum class ConfigurationIntentResponseCode : std::int64_t {
    unspecified = 0,
    ready = 1,
    continueInApp = 2,
    inProgress = 3,
    success = 4,
    failure = 5,
    failureRequiringAppLaunch = 6,
};

// None for a raw value outside 0…6.
std::optional<ConfigurationIntentResponseCode> configurationIntentResponseCode(std::int64_t rawValue);

class ConfigurationIntentResponse {
public:
    explicit ConfigurationIntentResponse(ConfigurationIntentResponseCode code) : code(code) {}
    ConfigurationIntentResponseCode code;
};

class ConfigurationIntentHandling {
public:
    virtual ~ConfigurationIntentHandling() = default;
};

} // namespace tallyfern
