#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <pango/pangocairo.h>
#include <unordered_map>
#include <utility>

namespace platform {

// The calling thread's Pango context: 72 dpi (a point is a unit of user space), no hinting, so
// that a layout measures the same at every drawing scale.
PangoContext* threadPangoContext();

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPointer = std::unique_ptr<PangoLayout, LayoutDeleter>;

// Layouts of one thread's context kept for drawing again: a screen drawn once more shows mostly
// the same texts, and laying them out is most of what drawing them costs. When full it forgets
// the layout used least recently.
template <class Key, class Hash = std::hash<Key>> class LayoutCache {
public:
    explicit LayoutCache(std::size_t capacity) : capacity_(capacity) {}
    LayoutCache(const LayoutCache&) = delete;
    LayoutCache& operator=(const LayoutCache&) = delete;

    // The layout kept for the key, made by `make` (returning a LayoutPointer) when there is none.
    template <class Make> PangoLayout* layout(const Key& key, Make make) {
        if (auto found = index_.find(key); found != index_.end()) {
            order_.splice(order_.begin(), order_, found->second);
            return found->second->second.get();
        }
        if (order_.size() >= capacity_) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(key, make());
        index_.emplace(key, order_.begin());
        return order_.front().second.get();
    }

private:
    using Order = std::list<std::pair<Key, LayoutPointer>>; // most recently used first
    std::size_t capacity_;
    Order order_;
    std::unordered_map<Key, typename Order::iterator, Hash> index_;
};

} // namespace platform
