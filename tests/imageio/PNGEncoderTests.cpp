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

// Tall enough for its rows to be deflated in several bands and joined: every band's pixels, and the
// rows on either side of each join, must come back.
TEST(PNGEncoderTest, RoundTripsAnImageDeflatedInBands) {
    for (int height : {1, 95, 96, 400, 1203}) {
        Bitmap bitmap{.width = 37, .height = height, .stride = 37 * 4 + 4, .pixels = {}};
        bitmap.pixels.assign(static_cast<std::size_t>(bitmap.stride) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 37; ++x) {
                // Opaque gradients, flat runs and noise-like rows next to each other.
                std::uint32_t value = y % 7 == 3
                                          ? 0xFF000000u | (std::uint32_t(x * 2654435761u) >> 8)
                                          : 0xFF000000u | std::uint32_t(y % 256) << 16 | std::uint32_t(x * 6);
                std::memcpy(bitmap.pixels.data() + y * bitmap.stride + x * 4, &value, 4);
            }
        auto encoded = PNGEncoder::encode(bitmap);
        ASSERT_TRUE(encoded) << height;
        auto decoded = imageio::decodePNG(Data(encoded->begin(), encoded->end()));
        ASSERT_TRUE(decoded) << height;
        ASSERT_EQ(decoded->height, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 37; ++x)
                ASSERT_EQ(pixel(*decoded, x, y), pixel(bitmap, x, y)) << x << ", " << y << " of " << height;
    }
}

TEST(PNGEncoderTest, RefusesEmptyOrShortBitmaps) {
    EXPECT_FALSE(PNGEncoder::encode(Bitmap{}));
    EXPECT_FALSE(PNGEncoder::encode(Bitmap{.width = 4, .height = 4, .stride = 16, .pixels = {}}));
    EXPECT_FALSE(PNGEncoder::encode(
        Bitmap{.width = 4, .height = 1, .stride = 8, .pixels = std::vector<std::uint8_t>(16)}));
}
