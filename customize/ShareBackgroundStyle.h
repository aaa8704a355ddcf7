#pragma once

#include "platform/ui/geometry/Color.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

// The backgrounds of the share card, in the order of the editor's swatch grid.
enum class ShareBackgroundStyle { ember, ocean, violet, aurora, rose, sunrise, citrus, blush, lagoon, solid };

// The case name: "ember" ... "solid". It is also the style's identity.
std::string rawValue(ShareBackgroundStyle style);
// None for a text that names no style.
std::optional<ShareBackgroundStyle> shareBackgroundStyleFromRawValue(const std::string& rawValue);
const std::vector<ShareBackgroundStyle>& allShareBackgroundStyles();

// The three stops from the top-leading to the bottom-trailing corner. `solid` has none of its own:
// the caller puts the configured colour in all three.
std::array<platform::Color, 3> gradientColors(ShareBackgroundStyle style);
platform::Color glowColor(ShareBackgroundStyle style);

} // namespace tallyfern
