#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Premultiplied ARGB32 pixels, native endian (Cairo's CAIRO_FORMAT_ARGB32), rows of `stride` bytes.
struct Bitmap {
    int width = 0, height = 0, stride = 0;
    std::vector<std::uint8_t> pixels;
};

} // namespace platform
