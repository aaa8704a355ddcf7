#include "platform/imageio/Decoders.h"

#include <cstring>

namespace platform::imageio {

bool acceptableSize(long long width, long long height) {
    return width > 0 && height > 0 && width <= maximumDimension && height <= maximumDimension &&
           width * height <= maximumPixelCount;
}

Bitmap makeBitmap(int width, int height) {
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.stride = width * 4;
    bitmap.pixels.assign(std::size_t(bitmap.stride) * height, 0);
    return bitmap;
}

void premultiply(Bitmap& bitmap) {
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = bitmap.pixels.data() + std::size_t(y) * bitmap.stride;
        for (int x = 0; x < bitmap.width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, row + x * 4, 4);
            std::uint32_t alpha = pixel >> 24;
            if (alpha == 255)
                continue;
            auto scale = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
            pixel = alpha << 24 | scale(pixel >> 16 & 0xFF) << 16 | scale(pixel >> 8 & 0xFF) << 8 |
                    scale(pixel & 0xFF);
            std::memcpy(row + x * 4, &pixel, 4);
        }
    }
}

} // namespace platform::imageio
