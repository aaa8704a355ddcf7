#pragma once

#include "platform/ui/geometry/Color.h"

#include <string>
#include <vector>

namespace tallyfern {

// The shared colour vocabulary, each colour made once per process.
const platform::Color& brandRed();       // 236, 51, 35
const platform::Color& mutedGray();      // 96, 96, 96: secondary text in light appearance
const platform::Color& mutedGrayLight(); // 200, 200, 200: secondary text in dark appearance
// The secondary-text colour for a colour scheme.
const platform::Color& mutedGray(platform::ColorScheme scheme);

// A named set of the three colours of a channel.
struct Palette {
    std::string name; // a localisable text key
    platform::Color background;
    platform::Color accent;
    platform::Color number;

    // The fifteen preset palettes, in their fixed order.
    static const std::vector<Palette>& all();
};

} // namespace tallyfern
