#pragma once

#include "customize/ShareBackgroundStyle.h"

#include <string>

namespace tallyfern {

// The share card's settings, edited in the share editor and never stored: every opening starts
// from these defaults.
struct ShareCardConfiguration {
    ShareBackgroundStyle backgroundStyle = ShareBackgroundStyle::ember;
    double zoom = 1.0; // 0.85 to 1.2
    bool showsGlow = true;
    double shadowStrength = 0.75; // 0 to 1
    bool showsBorder = false;
    double borderWidth = 2.5; // points, 1 to 8
    std::string solidBackgroundHex = "#0B0B0D";
    std::string borderHex = "#FFFFFF";

    bool operator==(const ShareCardConfiguration&) const = default;
};

} // namespace tallyfern
