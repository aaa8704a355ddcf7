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

// The rounded mean of a box of `window` values, for every sum such a box can hold: a look-up
// instead of a division per channel and pixel.
std::vector<std::uint8_t> meansOfBox(int window) {
    std::vector<std::uint8_t> means(static_cast<std::size_t>(255 * window + 1));
    for (std::size_t sum = 0; sum < means.size(); ++sum)
        means[sum] = static_cast<std::uint8_t>((sum + static_cast<std::size_t>(window / 2)) /
                                               static_cast<std::size_t>(window));
    return means;
}

// One box pass along a row of `count` pixels; outside the row is transparent.
void boxRow(std::uint8_t* row, int count, int radius, const std::vector<std::uint8_t>& means,
            std::vector<std::uint8_t>& original) {
    original.assign(row, row + static_cast<std::ptrdiff_t>(count) * 4);
    const std::uint8_t* in = original.data();
    std::uint32_t sums[4] = {0, 0, 0, 0};
    for (int i = 0; i <= std::min(radius, count - 1); ++i)
        for (int c = 0; c < 4; ++c)
            sums[c] += in[i * 4 + c];
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c)
            row[i * 4 + c] = means[sums[c]];
        int enter = i + radius + 1, leave = i - radius;
        if (enter < count)
            for (int c = 0; c < 4; ++c)
                sums[c] += in[enter * 4 + c];
        if (leave >= 0)
            for (int c = 0; c < 4; ++c)
                sums[c] -= in[leave * 4 + c];
    }
}

// One box pass down the columns of `count` rows of `bytes` bytes each, `stride` apart; above and
// below is transparent. The rows are walked in order, with a running sum per byte, so memory is
// read along its lines; the last radius + 1 rows are kept as they were before they were written.
void boxColumns(std::uint8_t* first, int count, std::size_t bytes, std::ptrdiff_t stride, int radius,
                const std::vector<std::uint8_t>& means, std::vector<std::uint32_t>& sums,
                std::vector<std::uint8_t>& kept) {
    auto rowAt = [&](int i) { return first + i * stride; };
    auto keptRow = [&](int i) { return kept.data() + static_cast<std::size_t>(i % (radius + 1)) * bytes; };
    sums.assign(bytes, 0);
    kept.resize(static_cast<std::size_t>(radius + 1) * bytes);
    for (int i = 0; i <= std::min(radius, count - 1); ++i) {
        const std::uint8_t* in = rowAt(i);
        for (std::size_t k = 0; k < bytes; ++k)
            sums[k] += in[k];
    }
    for (int i = 0; i < count; ++i) {
        std::uint8_t* row = rowAt(i);
        std::copy(row, row + bytes, keptRow(i));
        for (std::size_t k = 0; k < bytes; ++k)
            row[k] = means[sums[k]];
        if (int enter = i + radius + 1; enter < count) {
            const std::uint8_t* in = rowAt(enter);
            for (std::size_t k = 0; k < bytes; ++k)
                sums[k] += in[k];
        }
        if (int leave = i - radius; leave >= 0) {
            const std::uint8_t* out = keptRow(leave);
            for (std::size_t k = 0; k < bytes; ++k)
                sums[k] -= out[k];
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
    std::vector<std::uint8_t> original, kept;
    std::vector<std::uint32_t> sums;
    std::uint8_t* corner = pixels + static_cast<std::ptrdiff_t>(y0) * stride + x0 * 4;
    for (int box : boxWidths(sigma)) {
        int radius = (box - 1) / 2;
        if (radius <= 0)
            continue;
        auto means = meansOfBox(2 * radius + 1);
        for (int y = 0; y < y1 - y0; ++y)
            boxRow(corner + static_cast<std::ptrdiff_t>(y) * stride, x1 - x0, radius, means, original);
        boxColumns(corner, y1 - y0, static_cast<std::size_t>(x1 - x0) * 4, stride, radius, means, sums, kept);
    }
}

} // namespace platform
