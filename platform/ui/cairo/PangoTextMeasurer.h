#pragma once

#include "platform/ui/TextMeasurer.h"

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

typedef struct _cairo cairo_t;

namespace platform {

// Answers from a bounded cache in front of another measurer, safe to share between threads. When
// full it forgets the measurement used least recently, so a working set a little larger than the
// capacity still hits for everything it used lately. The source is asked outside the lock, so
// threads measuring different texts do not wait for each other.
class CachingTextMeasurer : public TextMeasurer {
public:
    CachingTextMeasurer(const TextMeasurer& source, std::size_t capacity);
    CachingTextMeasurer(const CachingTextMeasurer&) = delete;
    CachingTextMeasurer& operator=(const CachingTextMeasurer&) = delete;

    TextMetrics measure(const TextLayoutRequest& request) const override;
    std::size_t count() const;

private:
    struct Entry {
        TextLayoutRequest request;
        std::size_t hash;
        TextMetrics metrics;
    };
    using Order = std::list<Entry>; // most recently used first
    // The map's keys point at the requests held in the list, whose nodes never move.
    struct Key {
        const TextLayoutRequest* request;
        std::size_t hash;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const { return key.hash; }
    };
    struct KeyEqual {
        bool operator()(const Key& a, const Key& b) const { return *a.request == *b.request; }
    };

    std::optional<TextMetrics> find(const TextLayoutRequest& request, std::size_t hash) const;
    void store(const TextLayoutRequest& request, std::size_t hash, const TextMetrics& metrics) const;

    const TextMeasurer& source_;
    std::size_t capacity_;
    mutable std::mutex mutex_;
    mutable Order order_;
    mutable std::unordered_map<Key, Order::iterator, KeyHash, KeyEqual> index_;
};

// Text through Pango with the fontconfig font families of Font's designs. Layouts and font
// descriptions are kept per thread, and measurements in a bounded cache shared by all threads.
class PangoTextMeasurer : public TextMeasurer {
public:
    static const PangoTextMeasurer& shared();

    TextMetrics measure(const TextLayoutRequest& request) const override;
    // Draws the text as `measure` lays it out, the top-left corner of its first line at `origin`
    // (in the context's user space, points).
    void draw(cairo_t* context, const TextLayoutRequest& request, CGPoint origin) const;
    // The line rectangles of the laid-out text, relative to its top-left corner (for redaction).
    std::vector<CGRect> lineRects(const TextLayoutRequest& request) const;

    // The family fontconfig picks for a family name: the name itself when the font is installed.
    static std::optional<std::string> resolvedFamily(const std::string& family);
};

} // namespace platform
