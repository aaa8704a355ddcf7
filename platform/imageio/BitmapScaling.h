#pragma once

#include "platform/imageio/Bitmap.h"

namespace platform::imageio {

struct PixelSize {
    int width = 0, height = 0;
};

// The size of a thumbnail whose longer side is maxPixelSize, keeping the aspect ratio; the size
// itself when it is already no larger (or maxPixelSize is 0 or less).
PixelSize fittedSize(int width, int height, int maxPixelSize);

// The bitmap reduced to that size by averaging the area each new pixel covers. Premultiplied
// pixels average without dark fringes. A size that is not smaller returns the bitmap unchanged.
Bitmap scaledDown(const Bitmap& bitmap, PixelSize size);

} // namespace platform::imageio
