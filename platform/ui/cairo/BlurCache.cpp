#include "platform/ui/cairo/BlurCache.h"

#include "platform/ui/cairo/CairoRenderer.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// A hash of every 16th word of the pixels: enough to tell layers apart from one frame to the next
// at a sixteenth of the cost of reading them all. A kept layer is compared in full before use.
std::size_t sampledHash(const std::uint8_t* pixels, std::size_t size) {
    std::uint64_t hash = 0xcbf29ce484222325u ^ size;
    for (std::size_t offset = 0; offset + 8 <= size; offset += 128) {
        std::uint64_t word;
        std::memcpy(&word, pixels + offset, 8);
        hash = (hash ^ word) * 0x100000001b3u;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

} // namespace

void BlurCache::blurDrawn(std::uint8_t* pixels, int width, int height, int stride, double sigma) {
    std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(std::max(0, height));
    // A layer scaled to nothing (a presentation's first frame) has no pixels, and Cairo no buffer.
    if (!pixels || size == 0 || width <= 0)
        return;
    std::size_t hash = sampledHash(pixels, size);
    auto same = [&](const Entry& entry) {
        return entry.hash == hash && entry.width == width && entry.height == height &&
               entry.stride == stride && entry.sigma == sigma;
    };
    auto entry = std::find_if(entries_.begin(), entries_.end(), same);
    if (entry != entries_.end() && !entry->before.empty() &&
        std::memcmp(entry->before.data(), pixels, size) == 0) {
        std::memcpy(pixels, entry->after.data(), size);
        entry->used = true;
        return;
    }
    if (entry == entries_.end()) {
        // Seen once: only remembered, since copying the pixels costs as much as blurring them
        // and most layers (a one-off render, a frame of an animation) never come back.
        entries_.push_back(Entry{width, height, stride, sigma, hash, {}, {}, true});
        gaussianBlurDrawn(pixels, width, height, stride, sigma);
        return;
    }
    entry->used = true;
    if (!entry->before.empty() || bytes_ + 2 * size > capacityBytes) {
        gaussianBlurDrawn(pixels, width, height, stride, sigma);
        return;
    }
    entry->before.assign(pixels, pixels + size);
    gaussianBlurDrawn(pixels, width, height, stride, sigma);
    entry->after.assign(pixels, pixels + size);
    bytes_ += 2 * size;
}

void BlurCache::endFrame() {
    std::erase_if(entries_, [this](const Entry& entry) {
        if (!entry.used)
            bytes_ -= entry.before.size() + entry.after.size();
        return !entry.used;
    });
    for (auto& entry : entries_)
        entry.used = false;
}

} // namespace platform
