#pragma once

#include "platform/ui/geometry/Alignment.h"
#include "platform/ui/geometry/Geometry.h"

#include <ostream>
#include <vector>

namespace platform {

enum class RoundedCornerStyle { circular, continuous };

// An outline made of straight and curved segments, in points. Shapes return one for the rectangle
// they are given; the drawing code fills, strokes or clips with it.
class Path {
public:
    struct Element {
        enum class Kind { move, line, quadCurve, curve, close };
        Kind kind = Kind::move;
        CGPoint point;              // the end point (none for close)
        CGPoint control1, control2; // quadCurve uses control1 only
        bool operator==(const Element&) const = default;
    };

    Path() = default;
    explicit Path(const CGRect& rect) { addRect(rect); }

    void move(CGPoint to);
    void addLine(CGPoint to);
    void addQuadCurve(CGPoint to, CGPoint control);
    void addCurve(CGPoint to, CGPoint control1, CGPoint control2);
    // An arc of the circle about `center`, from `startAngle` to `endAngle`; angles grow clockwise on
    // screen (y points down). Starts with a line from the current point, or a move when empty.
    void addArc(CGPoint center, CGFloat radius, Angle startAngle, Angle endAngle, bool clockwise);
    void closeSubpath();

    void addRect(const CGRect& rect);
    void addEllipse(const CGRect& rect);
    // Corner sizes are clamped to half the rectangle's sides. The continuous style is the smooth
    // corner whose curvature grows gradually out of the straight edges.
    void addRoundedRect(const CGRect& rect, CGSize cornerSize,
                        RoundedCornerStyle style = RoundedCornerStyle::circular);

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    // The smallest rectangle holding every point and control point.
    CGRect boundingRect() const;
    Path offsetBy(CGFloat dx, CGFloat dy) const;
    // Whether the point lies inside the filled path (non-zero winding; curves flattened finely).
    bool contains(CGPoint point) const;

    bool operator==(const Path&) const = default;

private:
    std::vector<Element> elements_;
};

std::ostream& operator<<(std::ostream& out, const Path& path);

} // namespace platform
