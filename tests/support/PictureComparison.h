#pragma once

#include "platform/imageio/Bitmap.h"

#include <filesystem>
#include <optional>

namespace tftest {

// Fonts antialias a little differently from one build of the libraries to the next; a control
// drawn differently changes far more pixels, by far more.
struct Tolerance {
    int channel = 24;              // out of 255, per channel
    double pixelFraction = 0.0003; // of the picture's pixels may differ by more
};

struct Comparison {
    bool sameSize = false;
    long differing = 0;    // pixels with a channel off by more than the tolerance
    int largest = 0;       // the largest channel difference
    platform::Bitmap diff; // the expected picture faded to grey, differing pixels in red
    bool matches(const platform::Bitmap& expected, Tolerance tolerance) const {
        return sameSize && differing <= long(tolerance.pixelFraction * expected.width * expected.height);
    }
};

Comparison compare(const platform::Bitmap& expected, const platform::Bitmap& actual, Tolerance tolerance);
// None when the file is missing or not a PNG.
std::optional<platform::Bitmap> readPNG(const std::filesystem::path& file);

} // namespace tftest
