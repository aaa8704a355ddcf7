#pragma once

#include "platform/imageio/Bitmap.h"

#include <cstddef>
#include <cstdint>

namespace platform::imageio {

// The TIFF orientation tag: how the stored pixels must be turned to stand upright.
enum class ExifOrientation {
    up = 1,
    upMirrored = 2,
    down = 3,
    downMirrored = 4,
    leftMirrored = 5, // transposed
    right = 6,        // turn 90 degrees clockwise to show
    rightMirrored = 7,
    left = 8, // turn 90 degrees anticlockwise to show
};

// The orientation in the payload of a JPEG APP1 segment ("Exif\0\0" and a TIFF block). Anything
// missing, malformed or out of range reads as up.
ExifOrientation exifOrientation(const std::uint8_t* segment, std::size_t length);

// The bitmap turned upright; for the left and right cases its width and height swap.
Bitmap applyOrientation(const Bitmap& bitmap, ExifOrientation orientation);

} // namespace platform::imageio
