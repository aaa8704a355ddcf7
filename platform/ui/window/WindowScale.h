#pragma once

#include <iosfwd>
#include <optional>

namespace platform {

// How a window's points meet the display: pixels per point for drawing, and the window system's
// coordinates per point for sizes and pointer locations. A window system that counts in logical
// units (a HiDPI one) has more than one pixel per unit, which is then the scale; one that counts in
// pixels takes the display's density.
struct WindowScale {
    double pixelsPerPoint = 1;
    double unitsPerPoint = 1;
    bool operator==(const WindowScale&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WindowScale& scale);

// `pixelsPerUnit`: the window's drawable size over its size; `chosen`: a scale asked for, which wins.
WindowScale windowScale(double pixelsPerUnit, std::optional<double> chosen, double displayDensity);

// TALLYFERN_SCALE's value: a number above 0 and at most 8; none otherwise.
std::optional<double> parseScale(const char* text);

} // namespace platform
