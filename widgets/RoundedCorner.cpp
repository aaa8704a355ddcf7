#include "widgets/RoundedCorner.h"

#include <algorithm>

namespace tallyfern {

using platform::CGPoint;

namespace {

// The cubic Bézier control distance that makes a quarter circle, as a fraction of its radius.
constexpr double quarterCircle = 0.5522847498;

} // namespace

platform::Path RoundedCorner::path(platform::CGRect rect) const {
    double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    double k = r * quarterCircle;
    auto radiusAt = [&](RectCorner::Value corner) { return corners.contains(corner) ? r : 0.0; };
    double tl = radiusAt(RectCorner::topLeft), tr = radiusAt(RectCorner::topRight);
    double bl = radiusAt(RectCorner::bottomLeft), br = radiusAt(RectCorner::bottomRight);
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();

    platform::Path path;
    path.move({x0 + tl, y0});
    path.addLine({x1 - tr, y0});
    if (tr > 0)
        path.addCurve({x1, y0 + tr}, {x1 - tr + k, y0}, {x1, y0 + tr - k});
    path.addLine({x1, y1 - br});
    if (br > 0)
        path.addCurve({x1 - br, y1}, {x1, y1 - br + k}, {x1 - br + k, y1});
    path.addLine({x0 + bl, y1});
    if (bl > 0)
        path.addCurve({x0, y1 - bl}, {x0 + bl - k, y1}, {x0, y1 - bl + k});
    path.addLine({x0, y0 + tl});
    if (tl > 0)
        path.addCurve({x0 + tl, y0}, {x0, y0 + tl - k}, {x0 + tl - k, y0});
    path.closeSubpath();
    return path;
}

} // namespace tallyfern
