#include "WindowScale.h"

#include <cstdlib>
#include <ostream>

namespace platform {

namespace {

constexpr double largestScale = 8;

bool isScale(double value) {
    return value > 0 && value <= largestScale;
}

} // namespace

std::ostream& operator<<(std::ostream& out, const WindowScale& scale) {
    return out << "WindowScale(" << scale.pixelsPerPoint << " pixels, " << scale.unitsPerPoint
               << " units per point)";
}

WindowScale windowScale(double pixelsPerUnit, std::optional<double> chosen, double displayDensity) {
    if (!isScale(pixelsPerUnit))
        pixelsPerUnit = 1;
    if (chosen && !isScale(*chosen))
        chosen.reset();
    if (!isScale(displayDensity))
        displayDensity = 1;
    double pixels = chosen.value_or(pixelsPerUnit > 1 ? pixelsPerUnit : displayDensity);
    return {pixels, pixels / pixelsPerUnit};
}

std::optional<double> parseScale(const char* text) {
    if (!text || !*text)
        return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (*end != '\0' || !isScale(value))
        return std::nullopt;
    return value;
}

} // namespace platform
