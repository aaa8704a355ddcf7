#include "platform/ui/Environment.h"

namespace platform {

namespace {

// The label colours' hierarchy when no foreground style is set.
UIColor defaultLevel(ShapeStyle::Level level) {
    switch (level) {
    case ShapeStyle::Level::primary:
        return UIColor::label();
    case ShapeStyle::Level::secondary:
        return UIColor::secondaryLabel();
    case ShapeStyle::Level::tertiary:
        return UIColor::dynamic({60 / 255.0, 60 / 255.0, 67 / 255.0, 0.3},
                                {235 / 255.0, 235 / 255.0, 245 / 255.0, 0.3});
    }
    return UIColor::label();
}

} // namespace

ShapeStyle EnvironmentValues::foregroundStyle(ShapeStyle::Level level) const {
    auto index = static_cast<std::size_t>(level);
    if (index < foregroundStyles.size())
        return foregroundStyles[index];
    // A single foreground style stands for every level, fainter further down the hierarchy.
    if (!foregroundStyles.empty()) {
        const ShapeStyle& primary = foregroundStyles.front();
        if (auto color = primary.color())
            return color->opacity(index == 1 ? 0.5 : 0.3);
        return primary;
    }
    return Color(defaultLevel(level));
}

Paint EnvironmentValues::resolve(const ShapeStyle& style) const {
    if (auto color = style.color())
        return Paint::solid(color->resolved(colorScheme));
    if (auto gradient = style.linearGradient())
        return Paint::resolve(*gradient, colorScheme);
    ShapeStyle concrete = foregroundStyle(*style.level());
    if (auto level = concrete.level())
        return Paint::solid(defaultLevel(*level).resolved(colorScheme));
    return resolve(concrete);
}

} // namespace platform
