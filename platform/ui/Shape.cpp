#include "platform/ui/Shape.h"

#include <algorithm>

namespace platform {

Path RoundedRectangle::path(CGRect rect) const {
    Path path;
    path.addRoundedRect(rect, cornerSize, style);
    return path;
}

Path Circle::path(CGRect rect) const {
    double side = std::min(rect.width(), rect.height());
    Path path;
    path.addEllipse({rect.midX() - side / 2, rect.midY() - side / 2, side, side});
    return path;
}

Path Ellipse::path(CGRect rect) const {
    Path path;
    path.addEllipse(rect);
    return path;
}

Path Capsule::path(CGRect rect) const {
    double radius = std::min(rect.width(), rect.height()) / 2;
    Path path;
    path.addRoundedRect(rect, {radius, radius}, style);
    return path;
}

} // namespace platform
