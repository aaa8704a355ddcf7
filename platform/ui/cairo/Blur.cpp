#include "platform/ui/cairo/CairoRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// A sampled Gaussian beyond this many deviations adds less than a tenth of a level.
constexpr double kernelReach = 3.5;

// Blocks of a sixth of the deviation keep the result within about 0.35 levels of the exact blur
// before rounding (larger blocks alias the area averages and the bilinear scaling visibly: a
// quarter gives up to 0.9); below two pixels a block saves too little to be worth it.
int blockSize(double sigma) {
    return static_cast<int>(sigma / 6);
}

// Premultiplied ARGB32 channels as floats, four per pixel, in a rectangle of `width` by `height`;
// everything outside the rectangle is zero.
struct Plane {
    int width = 0, height = 0;
    std::vector<float> values;
    float* row(int y) { return values.data() + static_cast<std::size_t>(y) * width * 4; }
};

// The normalised weights of a Gaussian of deviation `sigma` sampled at -radius ... radius.
std::vector<float> sampledGaussian(double sigma, int radius) {
    std::vector<double> weights(static_cast<std::size_t>(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += weights[static_cast<std::size_t>(i + radius)] = std::exp(-0.5 * i * i / (sigma * sigma));
    std::vector<float> normalised;
    for (double weight : weights)
        normalised.push_back(static_cast<float>(weight / total));
    return normalised;
}

// out += weight × in, for rows that do not overlap, so that the loop vectorises.
void addScaled(float* __restrict out, const float* __restrict in, float weight, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k)
        out[k] += weight * in[k];
}

// Convolves every row, then every column, of the plane with the kernel, zero outside the plane.
// The loops run over the channels of a whole row at once.
void convolve(Plane& plane, const std::vector<float>& kernel) {
    int radius = static_cast<int>(kernel.size() / 2);
    std::size_t rowFloats = static_cast<std::size_t>(plane.width) * 4;
    std::vector<float> line(rowFloats + 8 * static_cast<std::size_t>(radius), 0.f);
    for (int y = 0; y < plane.height; ++y) {
        float* row = plane.row(y);
        std::copy(row, row + rowFloats, line.begin() + 4 * radius);
        std::fill(row, row + rowFloats, 0.f);
        for (int d = 0; d <= 2 * radius; ++d)
            addScaled(row, line.data() + 4 * d, kernel[static_cast<std::size_t>(d)], rowFloats);
    }
    Plane columns{plane.width, plane.height, std::vector<float>(plane.values.size(), 0.f)};
    for (int y = 0; y < plane.height; ++y) {
        float* out = columns.row(y);
        for (int d = -radius; d <= radius; ++d) {
            if (y + d < 0 || y + d >= plane.height)
                continue;
            addScaled(out, plane.row(y + d), kernel[static_cast<std::size_t>(d + radius)], rowFloats);
        }
    }
    plane.values = std::move(columns.values);
}

std::uint8_t level(float value) {
    return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.f, 255.f));
}

struct Surface {
    std::uint8_t* pixels;
    int width, height, stride;
    std::uint8_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

// The smallest rectangle (x0, y0, x1, y1) that holds every pixel with some coverage; empty when
// nothing is drawn.
std::array<int, 4> inkedRect(const Surface& surface) {
    std::array<int, 4> rect{surface.width, surface.height, 0, 0};
    for (int y = 0; y < surface.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(surface.row(y));
        int first = 0;
        while (first < surface.width && (row[first] >> 24) == 0)
            ++first;
        if (first == surface.width)
            continue;
        int last = surface.width - 1;
        while ((row[last] >> 24) == 0)
            --last;
        rect = {std::min(rect[0], first), std::min(rect[1], y), std::max(rect[2], last + 1), y + 1};
    }
    return rect;
}

// Small deviations: the exact separable blur at full resolution over the inked rectangle and as
// far around it as the kernel reaches. What would spread past the surface is never needed again,
// since each pass reads only the other's results inside the surface.
void blurFullResolution(const Surface& surface, std::array<int, 4> ink, double sigma) {
    int radius = static_cast<int>(std::ceil(kernelReach * sigma));
    int x0 = std::max(0, ink[0] - radius), y0 = std::max(0, ink[1] - radius);
    int x1 = std::min(surface.width, ink[2] + radius), y1 = std::min(surface.height, ink[3] + radius);
    Plane plane{x1 - x0, y1 - y0, {}};
    plane.values.resize(static_cast<std::size_t>(plane.width) * plane.height * 4);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* in = surface.row(y) + x0 * 4;
        std::copy(in, in + plane.width * 4, plane.row(y - y0));
    }
    convolve(plane, sampledGaussian(sigma, radius));
    for (int y = y0; y < y1; ++y) {
        const float* in = plane.row(y - y0);
        std::uint8_t* out = surface.row(y) + x0 * 4;
        for (int k = 0; k < plane.width * 4; ++k)
            out[k] = level(in[k]);
    }
}

// Where each surface pixel along one axis falls between two cells of the coarse grid: the lower
// cell and the weight of the upper one, for bilinear scaling back up.
struct Between {
    int cell;
    float upper;
};

Between between(int pixel, int origin, int block) {
    double position = (pixel - origin + 0.5) / block - 0.5;
    double cell = std::floor(position);
    return {static_cast<int>(cell), static_cast<float>(position - cell)};
}

// Large deviations: the drawn pixels area-averaged onto blocks of `block` pixels, the blocks blurred
// with the deviation that the averaging and the scaling back up leave over, and scaled back up. A
// block's average adds (block² - 1) / 12 of variance per axis; bilinear scaling adds nothing at the
// grid's points and a quarter block² midway, block² / 6 on average, and counting block² / 8 instead
// splits its error evenly between the two. The grid reaches past the surface where the blur does, so
// nothing spread past an edge is lost; only the surface's part is written back.
void blurOnCoarseGrid(const Surface& surface, std::array<int, 4> ink, double sigma, int block) {
    double remaining = std::sqrt(sigma * sigma - (block * block - 1) / 12.0 - block * block / 8.0);
    double cellSigma = remaining / block;
    int cellRadius = static_cast<int>(std::ceil(kernelReach * cellSigma));
    int margin = cellRadius + 1;
    int originX = ink[0] - margin * block, originY = ink[1] - margin * block;
    int inkCellsX = (ink[2] - ink[0] + block - 1) / block, inkCellsY = (ink[3] - ink[1] + block - 1) / block;
    Plane grid{inkCellsX + 2 * margin, inkCellsY + 2 * margin, {}};
    grid.values.assign(static_cast<std::size_t>(grid.width) * grid.height * 4, 0.f);

    std::vector<std::uint32_t> sums(static_cast<std::size_t>(inkCellsX) * 4);
    float perPixel = 1.f / static_cast<float>(block * block);
    for (int cellY = 0; cellY < inkCellsY; ++cellY) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = ink[1] + cellY * block; y < std::min(ink[3], ink[1] + (cellY + 1) * block); ++y) {
            const std::uint8_t* in = surface.row(y);
            for (int cellX = 0; cellX < inkCellsX; ++cellX) {
                std::uint32_t* sum = sums.data() + static_cast<std::size_t>(cellX) * 4;
                int start = ink[0] + cellX * block, end = std::min(ink[2], start + block);
                for (int x = start; x < end; ++x)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += in[x * 4 + c];
            }
        }
        float* out = grid.row(cellY + margin) + margin * 4;
        for (std::size_t k = 0; k < sums.size(); ++k)
            out[k] = static_cast<float>(sums[k]) * perPixel;
    }
    convolve(grid, sampledGaussian(cellSigma, cellRadius));

    // Rows are scaled up vertically from two grid rows, then each pixel horizontally from that.
    int x0 = std::max(0, originX), x1 = std::min(surface.width, originX + grid.width * block);
    int y0 = std::max(0, originY), y1 = std::min(surface.height, originY + grid.height * block);
    std::vector<Between> columns;
    for (int x = x0; x < x1; ++x)
        columns.push_back(between(x, originX, block));
    std::vector<float> line(static_cast<std::size_t>(grid.width + 2) * 4);
    for (int y = y0; y < y1; ++y) {
        Between rows = between(y, originY, block);
        std::fill(line.begin(), line.end(), 0.f);
        for (int i = 0; i < 2; ++i) {
            int gridY = rows.cell + i;
            if (gridY < 0 || gridY >= grid.height)
                continue;
            float weight = i == 0 ? 1 - rows.upper : rows.upper;
            addScaled(line.data() + 4, grid.row(gridY), weight, static_cast<std::size_t>(grid.width) * 4);
        }
        std::uint8_t* out = surface.row(y) + x0 * 4;
        for (const Between& column : columns) {
            const float* lower = line.data() + (column.cell + 1) * 4;
            for (int c = 0; c < 4; ++c)
                *out++ = level(lower[c] + column.upper * (lower[c + 4] - lower[c]));
        }
    }
}

} // namespace

void gaussianBlurDrawn(std::uint8_t* pixels, int width, int height, int stride, double sigma) {
    if (!pixels || width <= 0 || height <= 0 || sigma <= 0.1)
        return;
    Surface surface{pixels, width, height, stride};
    auto ink = inkedRect(surface);
    if (ink[0] >= ink[2])
        return;
    if (int block = blockSize(sigma); block >= 2)
        blurOnCoarseGrid(surface, ink, sigma, block);
    else
        blurFullResolution(surface, ink, sigma);
}

} // namespace platform
