#include "platform/imageio/BitmapScaling.h"

#include "platform/imageio/Decoders.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::imageio {

namespace {

struct Tap {
    int source;
    float weight;
};

// For each of `to` output positions, the source positions it covers and their shares.
std::vector<std::vector<Tap>> boxTaps(int from, int to) {
    std::vector<std::vector<Tap>> taps(to);
    double step = double(from) / to;
    for (int i = 0; i < to; ++i) {
        double begin = i * step, end = std::min(double(from), (i + 1) * step);
        for (int j = int(begin); j < from && j < end; ++j) {
            double covered = std::min(end, j + 1.0) - std::max(begin, double(j));
            if (covered > 0)
                taps[i].push_back({j, float(covered / step)});
        }
    }
    return taps;
}

} // namespace

PixelSize fittedSize(int width, int height, int maxPixelSize) {
    int longer = std::max(width, height);
    if (maxPixelSize <= 0 || longer <= maxPixelSize)
        return {width, height};
    double scale = double(maxPixelSize) / longer;
    auto fit = [&](int side) {
        return side == longer ? maxPixelSize : std::max(1, int(std::lround(side * scale)));
    };
    return {fit(width), fit(height)};
}

Bitmap scaledDown(const Bitmap& source, PixelSize size) {
    if (size.width >= source.width && size.height >= source.height)
        return source;
    size.width = std::min(size.width, source.width);
    size.height = std::min(size.height, source.height);
    auto columns = boxTaps(source.width, size.width);
    auto rows = boxTaps(source.height, size.height);

    // Horizontal pass into floats, then vertical pass into the result.
    std::vector<float> narrow(std::size_t(size.width) * source.height * 4);
    for (int y = 0; y < source.height; ++y) {
        const auto* in = source.pixels.data() + std::size_t(y) * source.stride;
        float* out = narrow.data() + std::size_t(y) * size.width * 4;
        for (int x = 0; x < size.width; ++x)
            for (const auto& tap : columns[x])
                for (int c = 0; c < 4; ++c)
                    out[x * 4 + c] += in[tap.source * 4 + c] * tap.weight;
    }
    Bitmap result = makeBitmap(size.width, size.height);
    std::vector<float> sum(std::size_t(size.width) * 4);
    for (int y = 0; y < size.height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const auto& tap : rows[y]) {
            const float* in = narrow.data() + std::size_t(tap.source) * size.width * 4;
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += in[i] * tap.weight;
        }
        auto* out = result.pixels.data() + std::size_t(y) * result.stride;
        for (std::size_t i = 0; i < sum.size(); ++i)
            out[i] = std::uint8_t(std::clamp(std::lround(sum[i]), 0L, 255L));
    }
    return result;
}

} // namespace platform::imageio
