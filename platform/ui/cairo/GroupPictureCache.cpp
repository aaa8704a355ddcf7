#include "platform/ui/cairo/GroupPictureCache.h"

#include "platform/foundation/Hash.h"

#include <cairo.h>
#include <cstring>

namespace platform {

namespace {

bool sameBitmap(const std::shared_ptr<const Bitmap>& a, const std::shared_ptr<const Bitmap>& b) {
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->width == b->width && a->height == b->height && a->stride == b->stride && a->pixels == b->pixels;
}

bool sameEffects(const LayerEffects& a, const LayerEffects& b) {
    return a.opacity == b.opacity && a.blendMode == b.blendMode && a.isolated == b.isolated &&
           a.clip == b.clip && a.shadow == b.shadow && a.blurRadius == b.blurRadius &&
           a.transform == b.transform && a.desaturate == b.desaturate;
}

// Every field that changes what a command draws.
struct SameCommand {
    bool operator()(const PushLayer& a, const PushLayer& b) const {
        return sameEffects(a.effects, b.effects) && a.bounds == b.bounds &&
               a.contentBounds == b.contentBounds && a.transformed == b.transformed;
    }
    bool operator()(const PopLayer&, const PopLayer&) const { return true; }
    bool operator()(const FillShape& a, const FillShape& b) const {
        return a.path == b.path && a.paint == b.paint && a.bounds == b.bounds;
    }
    bool operator()(const StrokeShape& a, const StrokeShape& b) const {
        return a.path == b.path && a.paint == b.paint && a.bounds == b.bounds && a.lineWidth == b.lineWidth;
    }
    bool operator()(const DrawText& a, const DrawText& b) const {
        return a.request == b.request && a.origin == b.origin && a.redacted == b.redacted && a.size == b.size;
    }
    bool operator()(const DrawImage& a, const DrawImage& b) const {
        return a.rect == b.rect && a.desaturated == b.desaturated && a.redacted == b.redacted &&
               a.tint == b.tint && sameBitmap(a.bitmap, b.bitmap);
    }
    bool operator()(const DrawSymbol& a, const DrawSymbol& b) const {
        return a.name == b.name && a.rect == b.rect && a.mode == b.mode && a.primary == b.primary &&
               a.secondary == b.secondary && a.redacted == b.redacted;
    }
    bool operator()(const DrawProgress& a, const DrawProgress& b) const {
        return a.rect == b.rect && a.color == b.color && a.phase == b.phase;
    }
    template <class A, class B> bool operator()(const A&, const B&) const { return false; }
};

void hashRect(std::size_t& seed, const CGRect& rect) {
    hashCombine(seed, rect.minX());
    hashCombine(seed, rect.minY());
    hashCombine(seed, rect.width());
    hashCombine(seed, rect.height());
}

// A quick summary to tell most keys apart; equal keys are then compared in full.
std::size_t hashOf(const GroupPictureCache::Key& key) {
    std::size_t seed = key.commands.size();
    for (double value : key.matrix)
        hashCombine(seed, value);
    for (double value : key.clip)
        hashCombine(seed, value);
    for (const auto& command : key.commands) {
        hashCombine(seed, command.index());
        std::visit(
            [&seed](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, FillShape> || std::is_same_v<T, StrokeShape>)
                    hashRect(seed, value.bounds);
                else if constexpr (std::is_same_v<T, DrawText>)
                    hashCombine(seed, value.request.hash());
                else if constexpr (std::is_same_v<T, DrawImage> || std::is_same_v<T, DrawSymbol> ||
                                   std::is_same_v<T, DrawProgress>)
                    hashRect(seed, value.rect);
                else if constexpr (std::is_same_v<T, PushLayer>)
                    hashRect(seed, value.bounds);
            },
            command);
    }
    return seed;
}

} // namespace

bool GroupPictureCache::Key::operator==(const Key& other) const {
    if (matrix != other.matrix || clip != other.clip || commands.size() != other.commands.size())
        return false;
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (!std::visit(SameCommand{}, commands[i], other.commands[i]))
            return false;
    return true;
}

GroupPictureCache::GroupPictureCache(std::size_t capacityBytes) : capacity_(capacityBytes) {}

GroupPictureCache::~GroupPictureCache() {
    clear();
}

GroupPictureCache& GroupPictureCache::shared() {
    static GroupPictureCache cache;
    return cache;
}

cairo_pattern_t* GroupPictureCache::find(const Key& key) {
    std::size_t hash = hashOf(key);
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->hash != hash || !(it->key == key))
            continue;
        entries_.splice(entries_.begin(), entries_, it);
        ++hits_;
        return cairo_pattern_reference(entries_.front().picture);
    }
    ++misses_;
    return nullptr;
}

void GroupPictureCache::insert(Key key, cairo_pattern_t* picture, std::size_t bytes) {
    // A picture larger than the whole cache would only push everything else out.
    if (bytes > capacity_)
        return;
    std::size_t hash = hashOf(key);
    std::lock_guard lock(mutex_);
    entries_.push_front({hash, std::move(key), cairo_pattern_reference(picture), bytes});
    bytes_ += bytes;
    evict();
}

void GroupPictureCache::evict() {
    while (bytes_ > capacity_ && !entries_.empty()) {
        bytes_ -= entries_.back().bytes;
        cairo_pattern_destroy(entries_.back().picture);
        entries_.pop_back();
    }
}

std::size_t GroupPictureCache::hits() const {
    std::lock_guard lock(mutex_);
    return hits_;
}

std::size_t GroupPictureCache::misses() const {
    std::lock_guard lock(mutex_);
    return misses_;
}

std::size_t GroupPictureCache::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

void GroupPictureCache::clear() {
    std::lock_guard lock(mutex_);
    for (auto& entry : entries_)
        cairo_pattern_destroy(entry.picture);
    entries_.clear();
    bytes_ = 0;
}

} // namespace platform
