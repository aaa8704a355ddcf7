#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace platform {

using CGFloat = double;

// The unlimited length of frames and proposals (`maxWidth: .infinity`).
inline constexpr CGFloat infinity = std::numeric_limits<CGFloat>::infinity();

struct CGPoint {
    CGFloat x = 0, y = 0;
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width = 0, height = 0;
    bool operator==(const CGSize&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;

    CGRect() = default;
    CGRect(CGPoint origin, CGSize size) : origin(origin), size(size) {}
    CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height) : origin{x, y}, size{width, height} {}

    CGFloat minX() const { return origin.x; }
    CGFloat minY() const { return origin.y; }
    CGFloat midX() const { return origin.x + size.width / 2; }
    CGFloat midY() const { return origin.y + size.height / 2; }
    CGFloat maxX() const { return origin.x + size.width; }
    CGFloat maxY() const { return origin.y + size.height; }
    CGFloat width() const { return size.width; }
    CGFloat height() const { return size.height; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    bool contains(CGPoint p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    CGRect offsetBy(CGFloat dx, CGFloat dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    CGRect insetBy(CGFloat dx, CGFloat dy) const {
        return {origin.x + dx, origin.y + dy, std::max(0.0, size.width - 2 * dx),
                std::max(0.0, size.height - 2 * dy)};
    }

    bool operator==(const CGRect&) const = default;
};

struct EdgeInsets {
    CGFloat top = 0, leading = 0, bottom = 0, trailing = 0;
    bool operator==(const EdgeInsets&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const CGPoint& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}
inline std::ostream& operator<<(std::ostream& out, const CGSize& s) {
    return out << "(" << s.width << " x " << s.height << ")";
}
inline std::ostream& operator<<(std::ostream& out, const CGRect& r) {
    return out << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height
               << ")";
}
inline std::ostream& operator<<(std::ostream& out, const EdgeInsets& e) {
    return out << "EdgeInsets(top " << e.top << ", leading " << e.leading << ", bottom " << e.bottom
               << ", trailing " << e.trailing << ")";
}

} // namespace platform
