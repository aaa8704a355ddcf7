#pragma once

#include "platform/ui/geometry/Alignment.h"
#include "platform/ui/geometry/Color.h"

#include <optional>
#include <ostream>
#include <variant>
#include <vector>

namespace platform {

struct Gradient {
    struct Stop {
        Color color;
        CGFloat location = 0; // 0...1 along the gradient
        bool operator==(const Stop&) const = default;
    };
    std::vector<Stop> stops;

    Gradient() = default;
    explicit Gradient(std::vector<Stop> stops) : stops(std::move(stops)) {}
    // Colours spread evenly from 0 to 1.
    static Gradient colors(const std::vector<Color>& colors);
    bool operator==(const Gradient&) const = default;
};

// A gradient along the line from `startPoint` to `endPoint`, both in the filled rectangle's unit
// square. As a view it fills the space it is offered.
struct LinearGradient {
    Gradient gradient;
    UnitPoint startPoint = UnitPoint::top;
    UnitPoint endPoint = UnitPoint::bottom;

    LinearGradient() = default;
    LinearGradient(Gradient gradient, UnitPoint startPoint, UnitPoint endPoint)
        : gradient(std::move(gradient)), startPoint(startPoint), endPoint(endPoint) {}
    LinearGradient(const std::vector<Color>& colors, UnitPoint startPoint, UnitPoint endPoint)
        : gradient(Gradient::colors(colors)), startPoint(startPoint), endPoint(endPoint) {}
    bool operator==(const LinearGradient&) const = default;
};

// What fills a shape or colours a text: a colour, a gradient, or one of the hierarchical
// foreground levels of the environment (primary = the foreground style itself).
class ShapeStyle {
public:
    enum class Level { primary, secondary, tertiary };

    ShapeStyle(const Color& color) : value_(color) {}
    ShapeStyle(const UIColor& color) : value_(Color(color)) {}
    ShapeStyle(const LinearGradient& gradient) : value_(gradient) {}
    static ShapeStyle foreground() { return ShapeStyle(Level::primary); }
    static ShapeStyle secondary() { return ShapeStyle(Level::secondary); }
    static ShapeStyle tertiary() { return ShapeStyle(Level::tertiary); }

    const Color* color() const { return std::get_if<Color>(&value_); }
    const LinearGradient* linearGradient() const { return std::get_if<LinearGradient>(&value_); }
    std::optional<Level> level() const;

    bool operator==(const ShapeStyle&) const = default;

private:
    explicit ShapeStyle(Level level) : value_(level) {}
    std::variant<Color, LinearGradient, Level> value_;
};

// A style resolved for a colour scheme: what the drawing code paints with.
struct ResolvedGradientStop {
    RGBA color;
    CGFloat location = 0;
    bool operator==(const ResolvedGradientStop&) const = default;
};

struct Paint {
    enum class Kind { color, linearGradient };
    Kind kind = Kind::color;
    RGBA color;                              // kind color
    std::vector<ResolvedGradientStop> stops; // kind linearGradient
    UnitPoint startPoint = UnitPoint::top;   // in the painted rectangle
    UnitPoint endPoint = UnitPoint::bottom;

    static Paint solid(RGBA color) { return {Kind::color, color, {}, {}, {}}; }
    static Paint resolve(const LinearGradient& gradient, ColorScheme scheme);
    // The colour that stands for this paint where only one colour fits (the first gradient stop).
    RGBA representativeColor() const;
    Paint multipliedOpacity(double factor) const;
    bool operator==(const Paint&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LinearGradient& gradient);
std::ostream& operator<<(std::ostream& out, const ShapeStyle& style);
std::ostream& operator<<(std::ostream& out, const Paint& paint);

} // namespace platform
