#include "platform/ui/cairo/CairoRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Widths of three box blurs whose succession is close to a Gaussian of standard deviation sigma.
std::vector<int> boxWidths(double sigma) {
    constexpr int passes = 3;
    double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    int upper = lower + 2;
    double m =
        (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4 * lower - 4);
    int lowerCount = static_cast<int>(std::lround(m));
    std::vector<int> widths;
    for (int i = 0; i < passes; ++i)
        widths.push_back(i < lowerCount ? lower : upper);
    return widths;
}

// One box pass along a line of `count` pixels `step` bytes apart; outside the line is transparent.
void boxLine(std::uint8_t* line, int count, int step, int radius, std::vector<std::uint8_t>& scratch) {
    scratch.resize(static_cast<std::size_t>(count) * 4);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            scratch[static_cast<std::size_t>(i) * 4 + c] = line[i * step + c];
    int window = 2 * radius + 1;
    int sums[4] = {0, 0, 0, 0};
    for (int i = 0; i <= std::min(radius, count - 1); ++i)
        for (int c = 0; c < 4; ++c)
            sums[c] += scratch[static_cast<std::size_t>(i) * 4 + c];
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c)
            line[i * step + c] = static_cast<std::uint8_t>((sums[c] + window / 2) / window);
        int enter = i + radius + 1, leave = i - radius;
        for (int c = 0; c < 4; ++c) {
            if (enter < count)
                sums[c] += scratch[static_cast<std::size_t>(enter) * 4 + c];
            if (leave >= 0)
                sums[c] -= scratch[static_cast<std::size_t>(leave) * 4 + c];
        }
    }
}

// The smallest rectangle (x0, y0, x1, y1) that holds every pixel with some coverage; empty when
// nothing is drawn.
std::array<int, 4> inkedRect(const std::uint8_t* pixels, int width, int height, int stride) {
    std::array<int, 4> rect{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
        int first = 0;
        while (first < width && (row[first] >> 24) == 0)
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        while ((row[last] >> 24) == 0)
            --last;
        rect = {std::min(rect[0], first), std::min(rect[1], y), std::max(rect[2], last + 1), y + 1};
    }
    return rect;
}

} // namespace

void gaussianBlurDrawn(std::uint8_t* pixels, int width, int height, int stride, double sigma) {
    auto rect = inkedRect(pixels, width, height, stride);
    int spread = static_cast<int>(std::ceil(3 * sigma)) + 2;
    gaussianBlur(pixels, width, height, stride, sigma, rect[0] - spread, rect[1] - spread, rect[2] + spread,
                 rect[3] + spread);
}

void gaussianBlur(std::uint8_t* pixels, int width, int height, int stride, double sigma, int x0, int y0,
                  int x1, int y1) {
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, 0, width);
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, 0, height);
    if (sigma <= 0.1 || x0 >= x1 || y0 >= y1)
        return;
    std::vector<std::uint8_t> scratch;
    for (int box : boxWidths(sigma)) {
        int radius = (box - 1) / 2;
        if (radius <= 0)
            continue;
        for (int y = y0; y < y1; ++y)
            boxLine(pixels + static_cast<std::ptrdiff_t>(y) * stride + x0 * 4, x1 - x0, 4, radius, scratch);
        for (int x = x0; x < x1; ++x)
            boxLine(pixels + static_cast<std::ptrdiff_t>(y0) * stride + x * 4, y1 - y0, stride, radius,
                    scratch);
    }
}

} // namespace platform
