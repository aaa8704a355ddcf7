#pragma once

#include "Alignment.h"
#include "Color.h"
#include "Font.h"
#include "ShapeStyle.h"

#include <any>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <typeindex>
#include <vector>

namespace platform {

enum class LayoutDirection { leftToRight, rightToLeft };
enum class TextAlignment { leading, center, trailing };
enum class SymbolRenderingMode { monochrome, hierarchical, palette, multicolor };
enum class ButtonStyle { automatic, plain };

// The widget families and how the system draws a widget's content. Their descriptions are the case
// names ("systemSmall"), which deep links carry.
enum class WidgetFamily {
    systemSmall,
    systemMedium,
    systemLarge,
    systemExtraLarge,
    accessoryCircular,
    accessoryRectangular,
    accessoryInline
};
enum class WidgetRenderingMode { fullColor, accented, vibrant };

std::string description(WidgetFamily family);
std::string description(WidgetRenderingMode mode);

struct RedactionReasons {
    bool placeholder = false;
    static RedactionReasons placeholderReason() { return {true}; }
    bool isEmpty() const { return !placeholder; }
    bool operator==(const RedactionReasons&) const = default;
};

// The values a view reads from its surroundings. Modifiers change them for everything inside;
// `View::environment(&EnvironmentValues::colorScheme, ColorScheme::dark)` sets one.
//
// Other modules add values of their own with a key type:
//     struct ThemeKey { using Value = Theme; static Value defaultValue() { return {}; } };
//     env.value<ThemeKey>(), env.setValue<ThemeKey>(theme)
struct EnvironmentValues {
    ColorScheme colorScheme = ColorScheme::light;
    LayoutDirection layoutDirection = LayoutDirection::leftToRight;
    double displayScale = 1;

    // Text: the font (none = body), weight and bold overrides from `fontWeight` and `bold`.
    std::optional<Font> font;
    std::optional<Font::Weight> fontWeight;
    std::optional<CGFloat> baselineOffset;
    std::optional<CGFloat> tracking;
    std::optional<int> lineLimit;
    double minimumScaleFactor = 1;
    TextAlignment multilineTextAlignment = TextAlignment::leading;

    // Foreground levels: [0] primary, [1] secondary, [2] tertiary; empty = the label colours.
    std::vector<ShapeStyle> foregroundStyles;
    std::optional<SymbolRenderingMode> symbolRenderingMode;
    RedactionReasons redactionReasons;
    ButtonStyle buttonStyle = ButtonStyle::automatic;

    // Widgets.
    WidgetFamily widgetFamily = WidgetFamily::systemSmall;
    WidgetRenderingMode widgetRenderingMode = WidgetRenderingMode::fullColor;
    bool showsWidgetContainerBackground = true;

    // Set by stacks for their children: the axis along which a Spacer grows and across which a
    // Divider draws its line. None outside stacks.
    std::optional<Axis> stackAxis;

    // The primary, secondary or tertiary foreground style.
    ShapeStyle foregroundStyle(ShapeStyle::Level level = ShapeStyle::Level::primary) const;
    // A style resolved for this environment's colour scheme, hierarchical levels included.
    Paint resolve(const ShapeStyle& style) const;
    RGBA resolve(const Color& color) const { return color.resolved(colorScheme); }
    Font effectiveFont() const { return font.value_or(Font::body()); }

    template <class Key> typename Key::Value value() const {
        auto found = custom_.find(std::type_index(typeid(Key)));
        if (found == custom_.end())
            return Key::defaultValue();
        return std::any_cast<typename Key::Value>(found->second);
    }
    template <class Key> void setValue(typename Key::Value value) {
        custom_[std::type_index(typeid(Key))] = std::move(value);
    }

private:
    std::map<std::type_index, std::any> custom_;
};

std::ostream& operator<<(std::ostream& out, WidgetFamily family);
std::ostream& operator<<(std::ostream& out, WidgetRenderingMode mode);
std::ostream& operator<<(std::ostream& out, LayoutDirection direction);
std::ostream& operator<<(std::ostream& out, TextAlignment alignment);
std::ostream& operator<<(std::ostream& out, SymbolRenderingMode mode);
std::ostream& operator<<(std::ostream& out, ButtonStyle style);

} // namespace platform
