#include "platform/ui/geometry/Path.h"

#include <cmath>
#include <limits>
#include <vector>

namespace platform {

namespace {

constexpr double pi = 3.14159265358979323846;
// Control-point distance of a cubic quarter circle, as a fraction of the radius.
constexpr double kappa = 0.5522847498307936;

struct Corner {
    CGPoint point;
    CGPoint incoming; // direction of the edge that runs into the corner
    CGPoint outgoing; // direction of the edge that leaves it
};

// The points of one continuous corner in its own coordinates: u back along the incoming edge, v
// forward along the outgoing one, both in corner radii. The curvature grows gradually from the
// straight edge, unlike a circular arc.
struct CornerStep {
    double u, v;
};
constexpr double continuousExtent = 1.52866471;

} // namespace

void Path::move(CGPoint to) {
    elements_.push_back({Element::Kind::move, to, {}, {}});
}
void Path::addLine(CGPoint to) {
    elements_.push_back({Element::Kind::line, to, {}, {}});
}
void Path::addQuadCurve(CGPoint to, CGPoint control) {
    elements_.push_back({Element::Kind::quadCurve, to, control, {}});
}
void Path::addCurve(CGPoint to, CGPoint control1, CGPoint control2) {
    elements_.push_back({Element::Kind::curve, to, control1, control2});
}
void Path::closeSubpath() {
    elements_.push_back({Element::Kind::close, {}, {}, {}});
}

void Path::addArc(CGPoint center, CGFloat radius, Angle startAngle, Angle endAngle, bool clockwise) {
    double start = startAngle.radians;
    double sweep = endAngle.radians - start;
    if (clockwise) {
        while (sweep < 0)
            sweep += 2 * pi;
    } else {
        while (sweep > 0)
            sweep -= 2 * pi;
    }
    auto at = [&](double angle) {
        return CGPoint{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
    };
    if (elements_.empty() || elements_.back().kind == Element::Kind::close)
        move(at(start));
    else
        addLine(at(start));
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (pi / 2) - 1e-9)));
    double step = sweep / segments;
    double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < segments; ++i) {
        double a0 = start + step * i, a1 = a0 + step;
        CGPoint p0 = at(a0), p1 = at(a1);
        CGPoint c1{p0.x - k * radius * std::sin(a0), p0.y + k * radius * std::cos(a0)};
        CGPoint c2{p1.x + k * radius * std::sin(a1), p1.y - k * radius * std::cos(a1)};
        addCurve(p1, c1, c2);
    }
}

void Path::addRect(const CGRect& rect) {
    move({rect.minX(), rect.minY()});
    addLine({rect.maxX(), rect.minY()});
    addLine({rect.maxX(), rect.maxY()});
    addLine({rect.minX(), rect.maxY()});
    closeSubpath();
}

void Path::addEllipse(const CGRect& rect) {
    double rx = rect.width() / 2, ry = rect.height() / 2;
    double cx = rect.midX(), cy = rect.midY();
    move({cx + rx, cy});
    addCurve({cx, cy + ry}, {cx + rx, cy + kappa * ry}, {cx + kappa * rx, cy + ry});
    addCurve({cx - rx, cy}, {cx - kappa * rx, cy + ry}, {cx - rx, cy + kappa * ry});
    addCurve({cx, cy - ry}, {cx - rx, cy - kappa * ry}, {cx - kappa * rx, cy - ry});
    addCurve({cx + rx, cy}, {cx + kappa * rx, cy - ry}, {cx + rx, cy - kappa * ry});
    closeSubpath();
}

void Path::addRoundedRect(const CGRect& rect, CGSize cornerSize, RoundedCornerStyle style) {
    double rx = std::max(0.0, cornerSize.width), ry = std::max(0.0, cornerSize.height);
    double halfW = rect.width() / 2, halfH = rect.height() / 2;
    if (rx <= 0 || ry <= 0 || rect.isEmpty()) {
        addRect(rect);
        return;
    }
    // A continuous corner reaches further along its edges than its radius; where the sides are too
    // short for that, the corner becomes circular.
    bool continuous = style == RoundedCornerStyle::continuous && rx * continuousExtent <= halfW &&
                      ry * continuousExtent <= halfH;
    rx = std::min(rx, halfW);
    ry = std::min(ry, halfH);
    Corner corners[] = {
        {{rect.maxX(), rect.minY()}, {1, 0}, {0, 1}},
        {{rect.maxX(), rect.maxY()}, {0, 1}, {-1, 0}},
        {{rect.minX(), rect.maxY()}, {-1, 0}, {0, -1}},
        {{rect.minX(), rect.minY()}, {0, -1}, {1, 0}},
    };
    auto point = [&](const Corner& corner, double u, double v) {
        return CGPoint{corner.point.x + (-u * corner.incoming.x + v * corner.outgoing.x) * rx,
                       corner.point.y + (-u * corner.incoming.y + v * corner.outgoing.y) * ry};
    };
    if (continuous) {
        move(point(corners[3], 0, continuousExtent));
        for (const auto& corner : corners) {
            addLine(point(corner, continuousExtent, 0));
            addCurve(point(corner, 0.66993427, 0.06549600), point(corner, 1.08849323, 0),
                     point(corner, 0.86840689, 0));
            addLine(point(corner, 0.63149399, 0.07491100));
            addCurve(point(corner, 0.07491100, 0.63149399), point(corner, 0.37282392, 0.16905899),
                     point(corner, 0.16905899, 0.37282392));
            addLine(point(corner, 0.06549600, 0.66993427));
            addCurve(point(corner, 0, continuousExtent), point(corner, 0, 0.86840689),
                     point(corner, 0, 1.08849323));
        }
    } else {
        move(point(corners[3], 0, 1));
        for (const auto& corner : corners) {
            addLine(point(corner, 1, 0));
            addCurve(point(corner, 0, 1), point(corner, 1 - kappa, 0), point(corner, 0, 1 - kappa));
        }
    }
    closeSubpath();
}

CGRect Path::boundingRect() const {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    auto include = [&](CGPoint p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    };
    for (const auto& element : elements_) {
        if (element.kind == Element::Kind::close)
            continue;
        include(element.point);
        if (element.kind == Element::Kind::quadCurve || element.kind == Element::Kind::curve)
            include(element.control1);
        if (element.kind == Element::Kind::curve)
            include(element.control2);
    }
    if (minX > maxX)
        return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

Path Path::offsetBy(CGFloat dx, CGFloat dy) const {
    Path result = *this;
    for (auto& element : result.elements_) {
        for (CGPoint* p : {&element.point, &element.control1, &element.control2}) {
            p->x += dx;
            p->y += dy;
        }
    }
    return result;
}

std::ostream& operator<<(std::ostream& out, const Path& path) {
    out << "Path(";
    for (const auto& element : path.elements()) {
        switch (element.kind) {
        case Path::Element::Kind::move:
            out << "M" << element.point << " ";
            break;
        case Path::Element::Kind::line:
            out << "L" << element.point << " ";
            break;
        case Path::Element::Kind::quadCurve:
            out << "Q" << element.control1 << element.point << " ";
            break;
        case Path::Element::Kind::curve:
            out << "C" << element.control1 << element.control2 << element.point << " ";
            break;
        case Path::Element::Kind::close:
            out << "Z ";
            break;
        }
    }
    return out << ")";
}

namespace {

// The path as closed polygons, curves cut into short lines.
std::vector<std::vector<CGPoint>> flattened(const std::vector<Path::Element>& elements) {
    constexpr int steps = 16;
    std::vector<std::vector<CGPoint>> polygons;
    CGPoint current{0, 0};
    for (const auto& element : elements) {
        switch (element.kind) {
        case Path::Element::Kind::move:
            polygons.push_back({element.point});
            break;
        case Path::Element::Kind::line:
            if (polygons.empty())
                polygons.push_back({current});
            polygons.back().push_back(element.point);
            break;
        case Path::Element::Kind::quadCurve:
        case Path::Element::Kind::curve: {
            if (polygons.empty())
                polygons.push_back({current});
            CGPoint start = current;
            for (int step = 1; step <= steps; ++step) {
                double t = double(step) / steps, u = 1 - t;
                CGPoint point;
                if (element.kind == Path::Element::Kind::quadCurve) {
                    point = {u * u * start.x + 2 * u * t * element.control1.x + t * t * element.point.x,
                             u * u * start.y + 2 * u * t * element.control1.y + t * t * element.point.y};
                } else {
                    point = {u * u * u * start.x + 3 * u * u * t * element.control1.x +
                                 3 * u * t * t * element.control2.x + t * t * t * element.point.x,
                             u * u * u * start.y + 3 * u * u * t * element.control1.y +
                                 3 * u * t * t * element.control2.y + t * t * t * element.point.y};
                }
                polygons.back().push_back(point);
            }
            break;
        }
        case Path::Element::Kind::close:
            if (!polygons.empty())
                current = polygons.back().front();
            continue;
        }
        if (!polygons.empty() && !polygons.back().empty())
            current = polygons.back().back();
    }
    return polygons;
}

} // namespace

bool Path::contains(CGPoint point) const {
    int winding = 0;
    for (const auto& polygon : flattened(elements_)) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            CGPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            if (a.y <= point.y) {
                if (b.y > point.y && (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y) > 0)
                    ++winding;
            } else if (b.y <= point.y && (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y) < 0) {
                --winding;
            }
        }
    }
    return winding != 0;
}

} // namespace platform
