#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Blurred pixels kept from one frame to the next: a screen drawn again blurs the same shadows, and
// comparing and copying pixels costs far less than blurring them. A result the frame that ends did
// not use is forgotten.
class BlurCache {
public:
    // What gaussianBlurDrawn does to the pixels, taken from an earlier blur of the same pixels when
    // there was one.
    void blurDrawn(std::uint8_t* pixels, int width, int height, int stride, double sigma);
    void endFrame();
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        int width = 0, height = 0, stride = 0;
        double sigma = 0;
        std::size_t hash = 0;
        std::vector<std::uint8_t> before, after;
        bool used = true;
    };
    // Beyond this many bytes kept, blurs are no longer kept (a frame of huge blurred layers).
    static constexpr std::size_t capacityBytes = 64u << 20;

    std::vector<Entry> entries_;
    std::size_t bytes_ = 0;
};

} // namespace platform
