#include "tests/support/PictureComparison.h"

#include "platform/imageio/Decoders.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tftest {

using platform::Bitmap;

namespace {

std::uint8_t channelAt(const Bitmap& bitmap, int x, int y, int channel) {
    return bitmap.pixels[std::size_t(y) * bitmap.stride + std::size_t(x) * 4 + channel];
}

} // namespace

Comparison compare(const Bitmap& expected, const Bitmap& actual, Tolerance tolerance) {
    Comparison result;
    result.sameSize = expected.width == actual.width && expected.height == actual.height;
    if (!result.sameSize)
        return result;
    result.diff = platform::imageio::makeBitmap(expected.width, expected.height);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            int largest = 0, sum = 0;
            for (int channel = 0; channel < 4; ++channel) {
                int a = channelAt(expected, x, y, channel), b = channelAt(actual, x, y, channel);
                largest = std::max(largest, std::abs(a - b));
                sum += a;
            }
            result.largest = std::max(result.largest, largest);
            bool differs = largest > tolerance.channel;
            result.differing += differs;
            auto* out =
                reinterpret_cast<std::uint32_t*>(&result.diff.pixels[std::size_t(y) * result.diff.stride]) +
                x;
            std::uint32_t grey = 0xc0 + std::uint32_t(sum / 4) / 4;
            *out = differs ? 0xffff0000u : 0xff000000u | grey << 16 | grey << 8 | grey;
        }
    return result;
}

std::optional<Bitmap> readPNG(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return platform::imageio::decodePNG(bytes.str());
}

} // namespace tftest
