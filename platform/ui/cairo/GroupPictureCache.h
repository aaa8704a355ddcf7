#pragma once

#include "platform/ui/DrawList.h"

#include <array>
#include <cstddef>
#include <list>
#include <mutex>
#include <vector>

typedef struct _cairo_pattern cairo_pattern_t;

namespace platform {

// The pictures of groups drawn off-screen (`drawingGroup`, `compositingGroup`), kept so that a
// group drawn again exactly as before, at the same place, is painted from its picture. Least
// recently used pictures go first once their pixels pass the capacity. Any thread.
class GroupPictureCache {
public:
    // What a picture shows: the group's own commands, the transform and clip it was drawn under.
    struct Key {
        std::vector<DrawCommand> commands;
        std::array<double, 6> matrix{};
        std::array<double, 4> clip{};
        bool operator==(const Key& other) const;
    };

    static constexpr std::size_t defaultCapacity = 32u << 20;
    explicit GroupPictureCache(std::size_t capacityBytes = defaultCapacity);
    ~GroupPictureCache();
    GroupPictureCache(const GroupPictureCache&) = delete;
    GroupPictureCache& operator=(const GroupPictureCache&) = delete;

    // The one the renderer uses.
    static GroupPictureCache& shared();

    // A new reference to the picture kept for `key` (the caller destroys it), or null.
    cairo_pattern_t* find(const Key& key);
    // Keeps a reference to `picture`, which shows `bytes` of pixels.
    void insert(Key key, cairo_pattern_t* picture, std::size_t bytes);

    std::size_t hits() const;
    std::size_t misses() const;
    std::size_t bytes() const;
    void clear();

private:
    struct Entry {
        std::size_t hash;
        Key key;
        cairo_pattern_t* picture;
        std::size_t bytes;
    };
    void evict();

    mutable std::mutex mutex_;
    std::size_t capacity_;
    std::list<Entry> entries_; // most recently used first
    std::size_t bytes_ = 0;
    std::size_t hits_ = 0, misses_ = 0;
};

} // namespace platform
