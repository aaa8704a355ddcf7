#pragma once

#include "platform/ui/Shape.h"

#include <string>

namespace tallyfern {

// A set of a rectangle's corners: `RectCorner::topLeft | RectCorner::topRight`.
struct RectCorner {
    enum Value : unsigned { topLeft = 1, topRight = 2, bottomLeft = 4, bottomRight = 8, allCorners = 15 };
    unsigned bits = 0;

    constexpr RectCorner() = default;
    constexpr RectCorner(Value corner) : bits(corner) {}
    constexpr explicit RectCorner(unsigned value) : bits(value & allCorners) {}
    constexpr bool contains(Value corner) const { return (bits & corner) != 0; }
    constexpr RectCorner operator|(RectCorner other) const { return RectCorner(bits | other.bits); }
    bool operator==(const RectCorner&) const = default;
};

constexpr RectCorner operator|(RectCorner::Value a, RectCorner::Value b) {
    return RectCorner(unsigned(a) | b);
}

// A rectangle with only the chosen corners rounded, by circular arcs of `radius` (at most half the
// shorter side); the other corners stay square.
struct RoundedCorner : platform::ShapeBase<RoundedCorner> {
    double radius = 0;
    RectCorner corners = RectCorner::allCorners;

    RoundedCorner(double radius, RectCorner corners) : radius(radius), corners(corners) {}
    platform::Path path(platform::CGRect rect) const override;
    std::string name() const override { return "RoundedCorner"; }
};

} // namespace tallyfern
