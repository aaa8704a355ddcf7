#include "platform/imageio/Decoders.h"
#include "platform/imageio/PNGEncoder.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace platform;

namespace {

std::uint32_t pixel(const Bitmap& bitmap, int x, int y) {
    std::uint32_t value;
    std::memcpy(&value, bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.stride + x * 4, 4);
    return value;
}

} // namespace

TEST(PNGEncoderTest, RoundTripsPremultipliedPixelsAndPaddedRows) {
    // Opaque, half-transparent and clear pixels, in rows padded beyond their width.
    Bitmap bitmap{.width = 3, .height = 2, .stride = 16, .pixels = std::vector<std::uint8_t>(32, 0xEE)};
    const std::uint32_t values[2][3] = {{0xFF102030, 0x80400000, 0x00000000},
                                        {0xFFFFFFFF, 0x40202020, 0xFF000000}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            std::memcpy(bitmap.pixels.data() + y * 16 + x * 4, &values[y][x], 4);
    auto encoded = PNGEncoder::encode(bitmap);
    ASSERT_TRUE(encoded);
    auto decoded = imageio::decodePNG(Data(encoded->begin(), encoded->end()));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 3);
    ASSERT_EQ(decoded->height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixel(*decoded, x, y), values[y][x]) << x << ", " << y;
}

TEST(PNGEncoderTest, RefusesEmptyOrShortBitmaps) {
    EXPECT_FALSE(PNGEncoder::encode(Bitmap{}));
    EXPECT_FALSE(PNGEncoder::encode(Bitmap{.width = 4, .height = 4, .stride = 16, .pixels = {}}));
    EXPECT_FALSE(PNGEncoder::encode(
        Bitmap{.width = 4, .height = 1, .stride = 8, .pixels = std::vector<std::uint8_t>(16)}));
}
