// The running-sum blur against the plain definition of its box passes: every pixel of a box pass
// is the rounded mean of the window around it, with transparency outside the blurred rectangle.
#include "platform/ui/cairo/BlurCache.h"
#include "platform/ui/cairo/CairoRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

struct Canvas {
    int width, height, stride;
    std::vector<std::uint8_t> pixels;
    std::uint8_t& at(int x, int y, int c) { return pixels[std::size_t(y) * stride + x * 4 + c]; }
};

Canvas speckled(int width, int height, int padding, unsigned seed) {
    Canvas canvas{width, height, width * 4 + padding, {}};
    canvas.pixels.resize(std::size_t(canvas.stride) * height);
    std::mt19937 random(seed);
    for (auto& byte : canvas.pixels)
        byte = random() % 3 == 0 ? std::uint8_t(random()) : 0;
    return canvas;
}

// The box widths the blur uses for sigma, as its documentation derives them.
std::vector<int> boxes(double sigma) {
    double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    int count =
        int(std::lround((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4 * lower - 4)));
    return {0 < count ? lower : lower + 2, 1 < count ? lower : lower + 2, 2 < count ? lower : lower + 2};
}

// Each pass: every pixel of the rectangle from the window's sum, one direction, then the other.
void plainBlur(Canvas& canvas, double sigma, int x0, int y0, int x1, int y1) {
    for (int box : boxes(sigma)) {
        int radius = (box - 1) / 2;
        if (radius <= 0)
            continue;
        for (int vertical = 0; vertical < 2; ++vertical) {
            Canvas before = canvas;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    for (int c = 0; c < 4; ++c) {
                        int sum = 0;
                        for (int d = -radius; d <= radius; ++d) {
                            int sx = vertical ? x : x + d, sy = vertical ? y + d : y;
                            if (sx >= x0 && sx < x1 && sy >= y0 && sy < y1)
                                sum += before.at(sx, sy, c);
                        }
                        canvas.at(x, y, c) = std::uint8_t((sum + box / 2) / box);
                    }
        }
    }
}

TEST(BlurTest, MatchesThePlainBoxPassesExactly) {
    struct Case {
        int width, height, padding;
        double sigma;
        int x0, y0, x1, y1;
    };
    const Case cases[] = {
        {40, 30, 0, 3.0, 0, 0, 40, 30},    // the whole canvas
        {40, 30, 8, 3.0, 5, 4, 31, 22},    // a rectangle inside, with row padding left alone
        {25, 60, 4, 7.5, -10, -5, 90, 80}, // a rectangle past the canvas is cut to it
        {12, 12, 0, 9.0, 2, 2, 8, 10},     // windows wider than the rectangle
        {30, 3, 0, 1.2, 0, 0, 30, 3},      // fewer rows than a window
        {1, 40, 0, 2.0, 0, 0, 1, 40},      // one column
        {20, 20, 0, 0.6, 0, 0, 20, 20},    // boxes of width one are skipped
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        auto blurred = speckled(c.width, c.height, c.padding, seed++);
        auto expected = blurred;
        platform::gaussianBlur(blurred.pixels.data(), c.width, c.height, blurred.stride, c.sigma, c.x0, c.y0,
                               c.x1, c.y1);
        plainBlur(expected, c.sigma, std::max(c.x0, 0), std::max(c.y0, 0), std::min(c.x1, c.width),
                  std::min(c.y1, c.height));
        EXPECT_EQ(blurred.pixels, expected.pixels)
            << c.width << "x" << c.height << " sigma " << c.sigma << " in " << c.x0 << "," << c.y0 << " "
            << c.x1 << "," << c.y1;
    }
}

} // namespace

TEST(BlurTest, ACacheBlurOfNoPixelsDoesNothing) {
    platform::BlurCache cache;
    for (int round = 0; round < 2; ++round) {
        cache.blurDrawn(nullptr, 0, 0, 0, 2);
        std::uint8_t pixel[4] = {1, 2, 3, 4};
        cache.blurDrawn(pixel, 0, 1, 4, 2);
        EXPECT_EQ(pixel[0], 1);
    }
    EXPECT_EQ(cache.count(), 0u);
}
