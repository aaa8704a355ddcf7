#pragma once

#include "Bitmap.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// Encodes premultiplied ARGB32 pixels as an 8-bit RGBA PNG. Tuned for speed over size: the one "up"
// filter on every row (renders are mostly flat areas, vertical edges and smooth gradients), runs
// only at zlib's fastest level, and bands of rows deflated in parallel. None when the bitmap is
// empty or encoding fails.
class PNGEncoder {
public:
    static std::optional<std::vector<std::uint8_t>> encode(const Bitmap& bitmap);
};

} // namespace platform
