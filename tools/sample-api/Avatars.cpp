#include "Avatars.h"

#include <algorithm>
#include <cmath>
#include <turbojpeg.h>
#include <vector>

namespace tallyfern::sampleapi {

namespace {

using RGB = std::array<double, 3>;

RGB mixed(const RGB& a, const RGB& b, double amount) {
    return {a[0] + (b[0] - a[0]) * amount, a[1] + (b[1] - a[1]) * amount, a[2] + (b[2] - a[2]) * amount};
}

// How much of a pixel a circle's edge covers, for smooth edges without supersampling.
double coverage(double distance, double radius) {
    return std::clamp(radius - distance + 0.5, 0.0, 1.0);
}

std::vector<unsigned char> draw(const std::array<std::uint8_t, 3>& color, int size) {
    RGB base{double(color[0]), double(color[1]), double(color[2])};
    RGB ground = mixed(base, {0, 0, 0}, 0.45);
    RGB ring = mixed(base, {255, 255, 255}, 0.55);
    RGB highlight = mixed(base, {255, 255, 255}, 0.8);
    double centre = size / 2.0;
    double discRadius = size * 0.42, ringOuter = size * 0.30, ringInner = size * 0.24;
    double spotX = size * 0.62, spotY = size * 0.36, spotRadius = size * 0.07;

    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double d = std::hypot(px - centre, py - centre);
            RGB value = mixed(ground, base, coverage(d, discRadius));
            value = mixed(value, ring, coverage(d, ringOuter) * (1 - coverage(d, ringInner)));
            value = mixed(value, highlight, coverage(std::hypot(px - spotX, py - spotY), spotRadius));
            auto* out = &pixels[(static_cast<std::size_t>(y) * size + x) * 3];
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<unsigned char>(std::lround(std::clamp(value[c], 0.0, 255.0)));
        }
    }
    return pixels;
}

std::optional<std::string> encode(const std::vector<unsigned char>& pixels, int size) {
    tjhandle encoder = tjInitCompress();
    if (!encoder)
        return std::nullopt;
    unsigned char* jpeg = nullptr;
    unsigned long length = 0;
    int failed =
        tjCompress2(encoder, pixels.data(), size, 0, size, TJPF_RGB, &jpeg, &length, TJSAMP_420, 88, 0);
    std::optional<std::string> bytes;
    if (!failed && jpeg)
        bytes.emplace(reinterpret_cast<const char*>(jpeg), length);
    tjFree(jpeg);
    tjDestroy(encoder);
    return bytes;
}

} // namespace

std::optional<std::string> Avatars::jpeg(const SampleChannel& channel, int size) {
    size = std::clamp(size, smallest, largest);
    auto key = std::make_pair(channel.id, size);
    {
        std::lock_guard lock(mutex_);
        if (auto it = drawn_.find(key); it != drawn_.end())
            return it->second;
    }
    auto bytes = encode(draw(channel.color, size), size);
    if (bytes) {
        std::lock_guard lock(mutex_);
        drawn_.emplace(key, *bytes);
    }
    return bytes;
}

} // namespace tallyfern::sampleapi
