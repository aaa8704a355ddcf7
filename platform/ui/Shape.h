#pragma once

#include "platform/ui/geometry/Path.h"
#include "platform/ui/geometry/ShapeStyle.h"

#include <memory>
#include <string>

namespace platform {

class View;

// Anything that can outline itself in a rectangle. Shapes take the whole space they are offered.
class Shape {
public:
    virtual ~Shape() = default;
    virtual Path path(CGRect rect) const = 0;
    // The name shown in the inspection tree ("Circle", "Triangle").
    virtual std::string name() const = 0;
};

struct StrokeStyle {
    CGFloat lineWidth = 1;
    bool operator==(const StrokeStyle&) const = default;
};

// Makes views out of a shape value. Defined in View.h.
View makeShapeView(std::shared_ptr<const Shape> shape, ShapeStyle style);
View makeStrokedShapeView(std::shared_ptr<const Shape> shape, ShapeStyle style, StrokeStyle stroke);

// The base of every concrete shape, built-in or the system's own:
//
//     struct Triangle : platform::ShapeBase<Triangle> {
//         platform::Path path(platform::CGRect rect) const override;
//         std::string name() const override { return "Triangle"; }
//     };
//     Triangle().fill(Color::white()).frame(6, 6)
//
// A shape used directly as a view is filled with the foreground style.
template <class Self> class ShapeBase : public Shape {
public:
    View fill(ShapeStyle style = ShapeStyle::foreground()) const;
    View stroke(ShapeStyle style, CGFloat lineWidth = 1) const;
    operator View() const;

    std::shared_ptr<const Shape> shared() const {
        return std::make_shared<Self>(static_cast<const Self&>(*this));
    }
};

struct Rectangle : ShapeBase<Rectangle> {
    Path path(CGRect rect) const override { return Path(rect); }
    std::string name() const override { return "Rectangle"; }
};

struct RoundedRectangle : ShapeBase<RoundedRectangle> {
    CGSize cornerSize;
    RoundedCornerStyle style = RoundedCornerStyle::circular;

    explicit RoundedRectangle(CGFloat cornerRadius, RoundedCornerStyle style = RoundedCornerStyle::circular)
        : cornerSize{cornerRadius, cornerRadius}, style(style) {}
    explicit RoundedRectangle(CGSize cornerSize, RoundedCornerStyle style = RoundedCornerStyle::circular)
        : cornerSize(cornerSize), style(style) {}
    Path path(CGRect rect) const override;
    std::string name() const override { return "RoundedRectangle"; }
};

// The largest circle that fits, centred.
struct Circle : ShapeBase<Circle> {
    Path path(CGRect rect) const override;
    std::string name() const override { return "Circle"; }
};

struct Ellipse : ShapeBase<Ellipse> {
    Path path(CGRect rect) const override;
    std::string name() const override { return "Ellipse"; }
};

// A rounded rectangle whose corner radius is half its shorter side.
struct Capsule : ShapeBase<Capsule> {
    RoundedCornerStyle style = RoundedCornerStyle::circular;
    Path path(CGRect rect) const override;
    std::string name() const override { return "Capsule"; }
};

} // namespace platform
