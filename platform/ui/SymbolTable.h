#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct SymbolLayer {
    char32_t codepoint;     // in the Material Icons font ("Material Icons" by fontconfig), or
    bool textGlyph = false; // ... a character drawn in the default font (the "1" of "1.circle.fill")
    double scale = 1.0;     // relative to the symbol's point size
    double x = 0, y = 0;    // where the layer's centre sits, off the symbol's, relative to its size
    bool badge = false;     // drawn in every mode, with a ring cut round it out of the layers beneath
};

// layers[0] is the primary layer (drawn on top), layers[1], if any, the secondary (beneath).
struct SymbolDefinition {
    std::vector<SymbolLayer> layers;
};

std::optional<SymbolDefinition> symbolDefinition(const std::string& systemName);

} // namespace platform
