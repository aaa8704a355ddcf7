#include "platform/ui/geometry/ShapeStyle.h"

namespace platform {

Gradient Gradient::colors(const std::vector<Color>& colors) {
    Gradient gradient;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        CGFloat location = colors.size() == 1 ? 0 : CGFloat(i) / CGFloat(colors.size() - 1);
        gradient.stops.push_back({colors[i], location});
    }
    return gradient;
}

std::optional<ShapeStyle::Level> ShapeStyle::level() const {
    if (auto level = std::get_if<Level>(&value_))
        return *level;
    return std::nullopt;
}

Paint Paint::resolve(const LinearGradient& gradient, ColorScheme scheme) {
    Paint paint;
    paint.kind = Kind::linearGradient;
    for (const auto& stop : gradient.gradient.stops)
        paint.stops.push_back({stop.color.resolved(scheme), stop.location});
    paint.startPoint = gradient.startPoint;
    paint.endPoint = gradient.endPoint;
    return paint;
}

RGBA Paint::representativeColor() const {
    if (kind == Kind::color)
        return color;
    return stops.empty() ? RGBA{0, 0, 0, 0} : stops.front().color;
}

Paint Paint::multipliedOpacity(double factor) const {
    Paint result = *this;
    result.color.alpha *= factor;
    for (auto& stop : result.stops)
        stop.color.alpha *= factor;
    return result;
}

std::ostream& operator<<(std::ostream& out, const LinearGradient& gradient) {
    out << "LinearGradient(";
    for (const auto& stop : gradient.gradient.stops)
        out << stop.color << " at " << stop.location << ", ";
    return out << gradient.startPoint << " to " << gradient.endPoint << ")";
}

std::ostream& operator<<(std::ostream& out, const ShapeStyle& style) {
    if (auto color = style.color())
        return out << *color;
    if (auto gradient = style.linearGradient())
        return out << *gradient;
    const char* names[] = {"foreground", "secondary", "tertiary"};
    return out << names[static_cast<int>(*style.level())];
}

std::ostream& operator<<(std::ostream& out, const Paint& paint) {
    if (paint.kind == Paint::Kind::color)
        return out << "Paint(" << paint.color << ")";
    out << "Paint(gradient";
    for (const auto& stop : paint.stops)
        out << " " << stop.color << "@" << stop.location;
    return out << ")";
}

} // namespace platform
