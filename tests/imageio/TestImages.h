#pragma once

#include "platform/foundation/Data.h"
#include "platform/imageio/Bitmap.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace tftest {

// A straight (not premultiplied) colour, as the encoders take it.
struct RGBA8 {
    int red = 0, green = 0, blue = 0, alpha = 255;
    bool operator==(const RGBA8&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RGBA8& color);

using PixelFunction = std::function<RGBA8(int x, int y)>;

// Four flat quadrants: red top left, green top right, blue bottom left, white bottom right. Large
// flat areas survive lossy coding, and every turn or mirror moves them somewhere else.
PixelFunction quadrants(int width, int height);

platform::Data encodeJPEG(int width, int height, const PixelFunction& pixel, int quality = 95);
platform::Data encodePNG(int width, int height, const PixelFunction& pixel);
platform::Data encodeWebP(int width, int height, const PixelFunction& pixel, bool lossless);
platform::Data encodeAnimatedWebP(int width, int height, const std::vector<PixelFunction>& frames);

struct GIFFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indices; // width * height palette indices
    int transparentIndex = -1;
    bool interlaced = false;
};
platform::Data encodeGIF(int screenWidth, int screenHeight, const std::vector<RGBA8>& palette,
                         const std::vector<GIFFrame>& frames);

// The JPEG with an EXIF block carrying that orientation inserted after its start marker.
platform::Data withExifOrientation(const platform::Data& jpeg, int orientation, bool bigEndian = false);

// The pixel at (x, y), premultiplied channels as stored.
RGBA8 pixelAt(const platform::Bitmap& bitmap, int x, int y);
// True when every channel is within tolerance.
bool near(const RGBA8& a, const RGBA8& b, int tolerance);

} // namespace tftest
