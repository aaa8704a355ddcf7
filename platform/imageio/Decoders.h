#pragma once

// The per-format decoders behind ImageSource. Each returns premultiplied native ARGB32 pixels, or
// none for data it cannot read completely; none of them throws.

#include "platform/foundation/Data.h"
#include "platform/imageio/Bitmap.h"

#include <bit>
#include <optional>

namespace platform::imageio {

// Outside data sets the dimensions, so every decoder refuses images larger than this before it
// allocates their pixels.
constexpr int maximumDimension = 16384;
constexpr long long maximumPixelCount = 40'000'000;

bool acceptableSize(long long width, long long height);

// ARGB32 in native order is B, G, R, A in memory on little-endian machines and A, R, G, B otherwise;
// the libraries are asked for whichever byte order that is.
constexpr bool littleEndian = std::endian::native == std::endian::little;

// A blank bitmap of that size, transparent, with a tightly packed stride.
Bitmap makeBitmap(int width, int height);
// Turns straight-alpha ARGB32 pixels into premultiplied ones.
void premultiply(Bitmap& bitmap);

// minimumPixelSize > 0 lets the decoder produce a smaller image whose longer side is still at least
// that many pixels; the caller scales the rest of the way.
std::optional<Bitmap> decodeJPEG(const Data& data, int minimumPixelSize);
std::optional<Bitmap> decodePNG(const Data& data);
std::optional<Bitmap> decodeWebP(const Data& data, int minimumPixelSize);
std::optional<Bitmap> decodeGIF(const Data& data);

} // namespace platform::imageio
