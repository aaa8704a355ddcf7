#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Blurred pixels kept from one frame to the next: a screen drawn again blurs the same shadows, and
// comparing and copying pixels costs less than blurring them. A layer is kept once it comes back in
// the frame after the one that first blurred it; a result the frame that ends did not use is
// forgotten.
class BlurCache {
public:
    // What gaussianBlurDrawn does to the pixels, taken from an earlier blur of the same pixels when
    // there was one.
    void blurDrawn(std::uint8_t* pixels, int width, int height, int stride, double sigma);
    void endFrame();
    // Layers kept with their blurred pixels.
    std::size_t count() const {
        return static_cast<std::size_t>(std::count_if(
            entries_.begin(), entries_.end(), [](const Entry& entry) { return !entry.before.empty(); }));
    }

private:
    struct Entry {
        int width = 0, height = 0, stride = 0;
        double sigma = 0;
        std::size_t hash = 0;
        std::vector<std::uint8_t> before, after; // empty while only seen once
        bool used = true;
    };
    // Beyond this many bytes kept, blurs are no longer kept (a frame of huge blurred layers).
    static constexpr std::size_t capacityBytes = 64u << 20;

    std::vector<Entry> entries_;
    std::size_t bytes_ = 0;
};

} // namespace platform
