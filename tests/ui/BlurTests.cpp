// The blur against an exact Gaussian of the same premultiplied pixels: a separable convolution in
// double precision with a sampled kernel (normalised, cut at four deviations) and transparency
// outside the pixels, compared channel by channel everywhere, edges included.
#include "platform/ui/cairo/BlurCache.h"
#include "platform/ui/cairo/CairoRenderer.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <vector>

namespace {

struct Canvas {
    int width = 0, height = 0, stride = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(int x, int y, int c) const { return pixels[std::size_t(y) * stride + x * 4 + c]; }
};

// A canvas drawn with Cairo; `padding` bytes follow each row and must stay as they are.
Canvas drawn(int width, int height, int padding, const std::function<void(cairo_t*)>& draw) {
    Canvas canvas{width, height, cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) + padding, {}};
    canvas.pixels.assign(std::size_t(canvas.stride) * height, 0);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(canvas.pixels.data(), CAIRO_FORMAT_ARGB32,
                                                                   width, height, canvas.stride);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return canvas;
}

std::function<void(cairo_t*)> disc(double x, double y, double diameter) {
    return [=](cairo_t* cr) {
        cairo_set_source_rgba(cr, 0.91, 0.16, 0.22, 1);
        cairo_arc(cr, x, y, diameter / 2, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    };
}

// A shadow's coverage: black at the opacity of a shadow of full strength, in a rounded square.
std::function<void(cairo_t*)> plate(double x, double y, double side, double corner) {
    return [=](cairo_t* cr) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.58);
        double half = std::numbers::pi / 2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + side - corner, y + corner, corner, -half, 0);
        cairo_arc(cr, x + side - corner, y + side - corner, corner, 0, half);
        cairo_arc(cr, x + corner, y + side - corner, corner, half, 2 * half);
        cairo_arc(cr, x + corner, y + corner, corner, 2 * half, 3 * half);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
}

std::vector<double> kernel(double sigma) {
    int radius = int(std::ceil(4 * sigma));
    std::vector<double> weights;
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += weights.emplace_back(std::exp(-0.5 * i * i / (sigma * sigma)));
    for (double& weight : weights)
        weight /= total;
    return weights;
}

// The exact blur along one line of the canvas (a row when `alongRow`, else a column) at `index`:
// first across the line, then along it, which is the separable blur in either order.
std::vector<double> exactLine(const Canvas& canvas, double sigma, bool alongRow, int index) {
    auto weights = kernel(sigma);
    int radius = int(weights.size() / 2);
    int length = alongRow ? canvas.width : canvas.height, across = alongRow ? canvas.height : canvas.width;
    auto pixel = [&](int along, int other, int c) {
        return double(alongRow ? canvas.at(along, other, c) : canvas.at(other, along, c));
    };
    std::vector<double> crossed(std::size_t(length) * 4, 0), line(std::size_t(length) * 4, 0);
    for (int i = 0; i < length; ++i)
        for (int d = std::max(-radius, -index); d <= std::min(radius, across - 1 - index); ++d)
            for (int c = 0; c < 4; ++c)
                crossed[std::size_t(i) * 4 + c] += weights[std::size_t(d + radius)] * pixel(i, index + d, c);
    for (int i = 0; i < length; ++i)
        for (int d = std::max(-radius, -i); d <= std::min(radius, length - 1 - i); ++d)
            for (int c = 0; c < 4; ++c)
                line[std::size_t(i) * 4 + c] +=
                    weights[std::size_t(d + radius)] * crossed[std::size_t(i + d) * 4 + c];
    return line;
}

// The largest difference, in levels, between the blurred canvas and the exact blur of the canvas it
// came from, over every `step`-th row and column and the four edges (every pixel for a step of 1).
double largestError(const Canvas& original, const Canvas& blurred, double sigma, int step) {
    double largest = 0;
    for (int alongRow = 0; alongRow < 2; ++alongRow) {
        int lines = alongRow ? original.height : original.width;
        for (int index = 0; index < lines; ++index) {
            if (index % step != 0 && index != lines - 1)
                continue;
            auto exact = exactLine(original, sigma, alongRow, index);
            for (std::size_t k = 0; k < exact.size(); ++k) {
                int i = int(k / 4), c = int(k % 4);
                double ours = alongRow ? blurred.at(i, index, c) : blurred.at(index, i, c);
                largest = std::max(largest, std::abs(ours - exact[k]));
            }
        }
    }
    return largest;
}

struct Case {
    const char* name;
    int width, height, padding;
    std::function<void(cairo_t*)> draw;
    double sigma;
    int step; // 1: every pixel; more: every step-th row and column, and the edges
};

// The share card's glow circles and plate shadow (a quarter of the size, and the largest at full
// size), content cut by the canvas edges, and deviations on either side of the coarse grid's
// threshold.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"glow 1, radius 220, full size", 1200, 1200, 0, disc(396, 408, 648), 110, 37},
        {"glow 1, radius 220", 300, 300, 0, disc(99, 102, 162), 27.5, 1},
        {"glow 2, radius 190", 300, 300, 0, disc(204, 207, 120), 23.75, 1},
        {"glow 3, radius 120", 300, 300, 0, disc(150, 168, 234), 15, 1},
        {"solid glow 1, radius 150", 300, 300, 0, disc(99, 102, 162), 18.75, 1},
        {"solid glow 2, radius 120", 300, 300, 8, disc(204, 207, 120), 15, 1},
        {"solid glow 3, radius 140", 300, 300, 0, disc(150, 168, 234), 17.5, 1},
        {"plate shadow, radius 59.5", 300, 300, 0, plate(65.75, 61.25, 168.5, 27.19), 7.44, 1},
        {"plate shadow, radius 59.5, full size", 1200, 1200, 0, plate(263, 245, 674, 108.75), 29.75, 13},
        {"plate shadow, radius 22, full size", 1200, 1200, 0, plate(263, 245, 674, 108.75), 11, 5},
        {"plate shadow, radius 72, full size", 1200, 1200, 0, plate(263, 245, 674, 108.75), 36, 17},
        {"circle cut by the edge", 200, 150, 4, disc(10, 140, 180), 20, 1},
        {"the whole canvas drawn", 100, 100, 0, [](cairo_t* cr) { cairo_paint(cr); }, 20, 1},
        {"just under the coarse grid", 160, 120, 0, disc(60, 50, 70), 11.9, 1},
        {"smallest block", 160, 120, 0, disc(60, 50, 70), 12, 1},
        {"sigma 6", 120, 90, 0, disc(20, 70, 50), 6, 1},
        {"sigma 2", 120, 90, 12, plate(-5, 30, 60, 9), 2, 1},
    };
    return table;
}

TEST(BlurTest, StaysWithinALevelOfTheExactGaussianEverywhere) {
    for (const auto& c : cases()) {
        Canvas original = drawn(c.width, c.height, c.padding, c.draw);
        Canvas blurred = original;
        platform::gaussianBlurDrawn(blurred.pixels.data(), c.width, c.height, blurred.stride, c.sigma);
        double error = largestError(original, blurred, c.sigma, c.step);
        std::printf("  %-40s sigma %6.2f: largest error %.3f levels\n", c.name, c.sigma, error);
        EXPECT_LE(error, 1.0) << c.name;
        for (int y = 0; y < c.height; ++y)
            for (int k = c.width * 4; k < blurred.stride; ++k)
                ASSERT_EQ(blurred.pixels[std::size_t(y) * blurred.stride + k], 0) << c.name << " row padding";
    }
}

// Speckled pixels, every value from transparent to opaque next to each other: the sharpest content
// a blur meets, on both paths.
TEST(BlurTest, StaysWithinALevelOnSpeckledPixels) {
    std::mt19937 random(7);
    for (double sigma : {0.6, 1.5, 4.0, 8.0, 13.0}) {
        Canvas original = drawn(70, 50, 0, [](cairo_t*) {});
        for (int y = 10; y < 40; ++y)
            for (int x = 0; x < 45; ++x) {
                std::uint8_t alpha = random() % 3 == 0 ? std::uint8_t(random()) : 0;
                for (int c = 0; c < 4; ++c)
                    original.pixels[std::size_t(y) * original.stride + x * 4 + c] =
                        c == 3 ? alpha : std::uint8_t(random() % (alpha + 1));
            }
        Canvas blurred = original;
        platform::gaussianBlurDrawn(blurred.pixels.data(), 70, 50, blurred.stride, sigma);
        EXPECT_LE(largestError(original, blurred, sigma, 1), 1.0) << "sigma " << sigma;
    }
}

TEST(BlurTest, LeavesTransparentPixelsAndTinyDeviationsAlone) {
    Canvas empty = drawn(40, 30, 0, [](cairo_t*) {});
    Canvas blurred = empty;
    platform::gaussianBlurDrawn(blurred.pixels.data(), 40, 30, blurred.stride, 12);
    EXPECT_EQ(blurred.pixels, empty.pixels);
    Canvas dot = drawn(40, 30, 0, disc(20, 15, 6));
    blurred = dot;
    platform::gaussianBlurDrawn(blurred.pixels.data(), 40, 30, blurred.stride, 0.05);
    EXPECT_EQ(blurred.pixels, dot.pixels);
}

// A layer is kept once it comes back in the next frame, then served from the cache, and forgotten
// after a frame without it; every frame's pixels are the blur's.
TEST(BlurTest, ACacheKeepsALayerThatComesBackAndGivesTheSamePixels) {
    platform::BlurCache cache;
    Canvas original = drawn(200, 150, 0, disc(80, 70, 90));
    Canvas expected = original;
    platform::gaussianBlurDrawn(expected.pixels.data(), 200, 150, expected.stride, 14);
    const std::size_t keptAfter[] = {0, 1, 1};
    for (int frame = 0; frame < 3; ++frame) {
        Canvas blurred = original;
        cache.blurDrawn(blurred.pixels.data(), 200, 150, blurred.stride, 14);
        EXPECT_EQ(blurred.pixels, expected.pixels) << "frame " << frame;
        cache.endFrame();
        EXPECT_EQ(cache.count(), keptAfter[frame]) << "frame " << frame;
    }
    Canvas other = drawn(200, 150, 0, disc(90, 70, 90));
    cache.blurDrawn(other.pixels.data(), 200, 150, other.stride, 14);
    cache.endFrame();
    EXPECT_EQ(cache.count(), 0u);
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
