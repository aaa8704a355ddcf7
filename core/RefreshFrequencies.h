#pragma once

#include "platform/foundation/JSON.h"

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace tallyfern {

// How often the widgets refresh, stored under "refreshFrequency" as its raw value in minutes.
class RefreshFrequencies {
public:
    static const RefreshFrequencies THIRTY_MIN;
    static const RefreshFrequencies ONE_HR;
    static const RefreshFrequencies SIX_HR;
    static const RefreshFrequencies TWELVE_HR;
    static const std::array<RefreshFrequencies, 4>& allCases();

    // Exactly 30, 60, 360 or 720; any other number names no case.
    static std::optional<RefreshFrequencies> initRawValue(double minutes);

    double rawValue() const { return minutes_; }
    // "30 Minutes", "1 Hour", "6 Hours", "12 Hours".
    std::string label() const;
    // Seconds until the widgets' next planned refresh.
    double reloadInterval() const { return minutes_ * 60.0; }

    // The bare raw value as a JSON number.
    platform::JSON encode() const;
    // Throws DecodingError unless the value is a number that names a case.
    static RefreshFrequencies decode(const platform::JSON& value);

    bool operator==(const RefreshFrequencies&) const = default;

private:
    constexpr explicit RefreshFrequencies(int minutes) : minutes_(minutes) {}
    int minutes_;
};

inline constexpr RefreshFrequencies RefreshFrequencies::THIRTY_MIN{30};
inline constexpr RefreshFrequencies RefreshFrequencies::ONE_HR{60};
inline constexpr RefreshFrequencies RefreshFrequencies::SIX_HR{360};
inline constexpr RefreshFrequencies RefreshFrequencies::TWELVE_HR{720};

std::ostream& operator<<(std::ostream& out, const RefreshFrequencies& frequency);

} // namespace tallyfern

template <> struct std::hash<tallyfern::RefreshFrequencies> {
    std::size_t operator()(const tallyfern::RefreshFrequencies& frequency) const {
        return std::hash<double>()(frequency.rawValue());
    }
};
