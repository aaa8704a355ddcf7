#pragma once

#include "platform/ui/geometry/Geometry.h"

#include <ostream>

namespace platform {

enum class Axis { horizontal, vertical };

inline Axis other(Axis axis) {
    return axis == Axis::horizontal ? Axis::vertical : Axis::horizontal;
}

// Axis-generic access, so that layout code is written once for both directions.
inline CGFloat along(const CGSize& size, Axis axis) {
    return axis == Axis::horizontal ? size.width : size.height;
}
inline CGFloat across(const CGSize& size, Axis axis) {
    return along(size, other(axis));
}
inline CGFloat along(const CGPoint& point, Axis axis) {
    return axis == Axis::horizontal ? point.x : point.y;
}
inline CGSize makeSize(Axis axis, CGFloat main, CGFloat cross) {
    return axis == Axis::horizontal ? CGSize{main, cross} : CGSize{cross, main};
}
inline CGPoint makePoint(Axis axis, CGFloat main, CGFloat cross) {
    return axis == Axis::horizontal ? CGPoint{main, cross} : CGPoint{cross, main};
}

// The four edges of a rectangle, and sets of them (`.padding(Edge::leading, 8)`,
// `.padding(Edge::Set::horizontal, 8)`, `.padding(Edge::top | Edge::bottom, 4)`).
struct Edge {
    enum Value : unsigned { top = 1, leading = 2, bottom = 4, trailing = 8 };

    struct Set {
        unsigned bits = 0;
        constexpr Set() = default;
        constexpr Set(Value edge) : bits(edge) {}
        constexpr explicit Set(unsigned value) : bits(value) {}
        constexpr bool contains(Value edge) const { return (bits & edge) != 0; }
        constexpr Set operator|(Set other) const { return Set(bits | other.bits); }
        bool operator==(const Set&) const = default;

        static const Set all;
        static const Set horizontal;
        static const Set vertical;
    };
};

inline constexpr Edge::Set Edge::Set::all{Edge::top | Edge::leading | Edge::bottom | Edge::trailing};
inline constexpr Edge::Set Edge::Set::horizontal{Edge::leading | Edge::trailing};
inline constexpr Edge::Set Edge::Set::vertical{Edge::top | Edge::bottom};

constexpr Edge::Set operator|(Edge::Value a, Edge::Value b) {
    return Edge::Set(unsigned(a) | unsigned(b));
}

// A point in a rectangle's own unit square: (0, 0) is the top leading corner, (1, 1) the bottom
// trailing one.
struct UnitPoint {
    CGFloat x = 0.5, y = 0.5;
    bool operator==(const UnitPoint&) const = default;

    static const UnitPoint zero, center, leading, trailing, top, bottom, topLeading, topTrailing,
        bottomLeading, bottomTrailing;

    // The point in `rect` (left-to-right).
    CGPoint in(const CGRect& rect) const {
        return {rect.minX() + x * rect.width(), rect.minY() + y * rect.height()};
    }
};

inline constexpr UnitPoint UnitPoint::zero{0, 0};
inline constexpr UnitPoint UnitPoint::center{0.5, 0.5};
inline constexpr UnitPoint UnitPoint::leading{0, 0.5};
inline constexpr UnitPoint UnitPoint::trailing{1, 0.5};
inline constexpr UnitPoint UnitPoint::top{0.5, 0};
inline constexpr UnitPoint UnitPoint::bottom{0.5, 1};
inline constexpr UnitPoint UnitPoint::topLeading{0, 0};
inline constexpr UnitPoint UnitPoint::topTrailing{1, 0};
inline constexpr UnitPoint UnitPoint::bottomLeading{0, 1};
inline constexpr UnitPoint UnitPoint::bottomTrailing{1, 1};

// A custom alignment guide: its name, and where it lies in a view that sets no explicit value for
// it (`alignmentGuide`), from the view's size. Define one as a constant; its address is its identity:
//     inline constexpr AlignmentID midIcons{"midIcons", [](CGSize size) { return size.height / 2; }};
//     HStack(VerticalAlignment(midIcons), {...})
struct AlignmentID {
    const char* name;
    CGFloat (*defaultValue)(CGSize size);
};

// Where children line up across a stack or inside a frame: an edge, the middle, a text baseline
// (vertical only), or a custom guide. A view without a text baseline has it at its bottom.
struct HorizontalAlignment {
    enum class Guide { leading, center, trailing, custom };
    Guide guide = Guide::center;
    const AlignmentID* id = nullptr; // custom guides only

    constexpr HorizontalAlignment() = default;
    constexpr HorizontalAlignment(Guide value) : guide(value) {}
    constexpr explicit HorizontalAlignment(const AlignmentID& custom) : guide(Guide::custom), id(&custom) {}
    bool operator==(const HorizontalAlignment&) const = default;

    static const HorizontalAlignment leading, center, trailing;
};

inline constexpr HorizontalAlignment HorizontalAlignment::leading{Guide::leading};
inline constexpr HorizontalAlignment HorizontalAlignment::center{Guide::center};
inline constexpr HorizontalAlignment HorizontalAlignment::trailing{Guide::trailing};

struct VerticalAlignment {
    enum class Guide { top, center, bottom, firstTextBaseline, lastTextBaseline, custom };
    Guide guide = Guide::center;
    const AlignmentID* id = nullptr; // custom guides only

    constexpr VerticalAlignment() = default;
    constexpr VerticalAlignment(Guide value) : guide(value) {}
    constexpr explicit VerticalAlignment(const AlignmentID& custom) : guide(Guide::custom), id(&custom) {}
    bool operator==(const VerticalAlignment&) const = default;
    bool isTextBaseline() const {
        return guide == Guide::firstTextBaseline || guide == Guide::lastTextBaseline;
    }

    static const VerticalAlignment top, center, bottom, firstTextBaseline, lastTextBaseline;
};

inline constexpr VerticalAlignment VerticalAlignment::top{Guide::top};
inline constexpr VerticalAlignment VerticalAlignment::center{Guide::center};
inline constexpr VerticalAlignment VerticalAlignment::bottom{Guide::bottom};
inline constexpr VerticalAlignment VerticalAlignment::firstTextBaseline{Guide::firstTextBaseline};
inline constexpr VerticalAlignment VerticalAlignment::lastTextBaseline{Guide::lastTextBaseline};

// Where a child sits in its parent's rectangle along each axis.
struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;
    bool operator==(const Alignment&) const = default;

    static const Alignment center, leading, trailing, top, bottom, topLeading, topTrailing, bottomLeading,
        bottomTrailing;
};

inline constexpr Alignment Alignment::center{HorizontalAlignment::center, VerticalAlignment::center};
inline constexpr Alignment Alignment::leading{HorizontalAlignment::leading, VerticalAlignment::center};
inline constexpr Alignment Alignment::trailing{HorizontalAlignment::trailing, VerticalAlignment::center};
inline constexpr Alignment Alignment::top{HorizontalAlignment::center, VerticalAlignment::top};
inline constexpr Alignment Alignment::bottom{HorizontalAlignment::center, VerticalAlignment::bottom};
inline constexpr Alignment Alignment::topLeading{HorizontalAlignment::leading, VerticalAlignment::top};
inline constexpr Alignment Alignment::topTrailing{HorizontalAlignment::trailing, VerticalAlignment::top};
inline constexpr Alignment Alignment::bottomLeading{HorizontalAlignment::leading, VerticalAlignment::bottom};
inline constexpr Alignment Alignment::bottomTrailing{HorizontalAlignment::trailing,
                                                     VerticalAlignment::bottom};

// The fraction (0, 0.5 or 1) of the free space that goes before a child placed with this alignment
// where no guide of the child's says otherwise (text baselines and custom guides: as the bottom
// or trailing edge).
inline CGFloat fraction(HorizontalAlignment alignment) {
    return alignment == HorizontalAlignment::leading ? 0 : alignment == HorizontalAlignment::center ? 0.5 : 1;
}
inline CGFloat fraction(VerticalAlignment alignment) {
    return alignment == VerticalAlignment::top ? 0 : alignment == VerticalAlignment::center ? 0.5 : 1;
}

// A rotation angle.
struct Angle {
    double radians = 0;
    static Angle degrees(double value) { return {value * 3.14159265358979323846 / 180}; }
    static Angle radiansValue(double value) { return {value}; }
    double degreesValue() const { return radians * 180 / 3.14159265358979323846; }
    bool operator==(const Angle&) const = default;
};

std::ostream& operator<<(std::ostream& out, Axis axis);
std::ostream& operator<<(std::ostream& out, Edge::Set edges);
std::ostream& operator<<(std::ostream& out, const UnitPoint& point);
std::ostream& operator<<(std::ostream& out, HorizontalAlignment alignment);
std::ostream& operator<<(std::ostream& out, VerticalAlignment alignment);
std::ostream& operator<<(std::ostream& out, const Alignment& alignment);
std::ostream& operator<<(std::ostream& out, const Angle& angle);

} // namespace platform
