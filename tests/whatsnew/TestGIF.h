#pragma once

#include "platform/foundation/Data.h"

#include <cstdint>
#include <vector>

namespace tftest {

struct GIFColor {
    std::uint8_t red = 0, green = 0, blue = 0;
};

// One image of an animated GIF, with what its graphic control extension says.
struct AnimatedGIFFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indices; // width * height palette indices
    int delayCentiseconds = 0;
    int disposal = 0; // DISPOSE_* of giflib
    int transparentIndex = -1;
};

// A GIF of these frames, written with giflib.
platform::Data encodeAnimatedGIF(int screenWidth, int screenHeight, const std::vector<GIFColor>& palette,
                                 const std::vector<AnimatedGIFFrame>& frames);

// A frame filling the whole screen with one palette index.
AnimatedGIFFrame solidFrame(int width, int height, std::uint8_t index, int delayCentiseconds);

} // namespace tftest
