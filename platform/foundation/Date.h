#pragma once

#include <compare>
#include <ostream>

namespace platform {

// A moment in time, as seconds since 1 January 1970 (UTC).
struct Date {
    double timeIntervalSince1970 = 0;

    static Date now(); // from the shared clock

    Date addingTimeInterval(double seconds) const { return {timeIntervalSince1970 + seconds}; }
    double timeIntervalSince(Date other) const { return timeIntervalSince1970 - other.timeIntervalSince1970; }

    auto operator<=>(const Date&) const = default;
};

std::ostream& operator<<(std::ostream& out, Date date);

} // namespace platform
