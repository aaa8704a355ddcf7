#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

enum class ColorScheme { light, dark };

// Colour components in the extended sRGB space: values below 0 or above 1 can occur.
struct RGBA {
    double red = 0, green = 0, blue = 0, alpha = 1;
    bool operator==(const RGBA&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RGBA& rgba);

// The colour as a drawing library sees it: a colour space and its components, alpha last.
struct CGColor {
    enum class Space { sRGB, gray, pattern };
    Space space = Space::sRGB;
    std::vector<double> components; // sRGB: r, g, b, a; gray: white, a; pattern: none

    std::size_t numberOfComponents() const { return components.size(); }
    bool operator==(const CGColor&) const = default;
};

// A platform colour. Colours may have one value for the light appearance and another for the dark
// one; everything that needs a single value resolves it for a colour scheme.
class UIColor {
public:
    // initWithRed:green:blue:alpha:, components unchanged.
    UIColor(double red, double green, double blue, double alpha);
    static UIColor white(double white, double alpha); // a grey-space colour
    static UIColor dynamic(RGBA light, RGBA dark);
    // A colour that has no RGB components (like a pattern image colour).
    static UIColor pattern(std::string name);

    // System colours with the phone's published light and dark values (sRGB, 0...255 per
    // component; alpha as a fraction).
    static UIColor clearColor();
    static UIColor blackColor();
    static UIColor whiteColor();

    // Text and its hierarchy: each level is the one above at a lower alpha.
    static UIColor label();
    static UIColor secondaryLabel();
    static UIColor tertiaryLabel();
    static UIColor quaternaryLabel();
    static UIColor placeholderText();
    static UIColor link();

    // Hairlines between rows: the translucent one blends with what is behind it, the opaque one
    // hides it.
    static UIColor separator();
    static UIColor opaqueSeparator();

    // Backgrounds of plain screens and of inset-grouped lists, each with two levels of content
    // above it.
    static UIColor systemBackground();
    static UIColor secondarySystemBackground();
    static UIColor tertiarySystemBackground();
    static UIColor systemGroupedBackground();
    static UIColor secondarySystemGroupedBackground();
    static UIColor tertiarySystemGroupedBackground();

    // Translucent fills of controls (switch and slider tracks, segmented control tracks, search
    // fields), from thin shapes to large areas.
    static UIColor systemFill();
    static UIColor secondarySystemFill();
    static UIColor tertiarySystemFill();
    static UIColor quaternarySystemFill();

    // Greys: systemGray is the same in both schemes; 2 to 6 step towards the background.
    static UIColor systemGray();
    static UIColor systemGray2();
    static UIColor systemGray3();
    static UIColor systemGray4();
    static UIColor systemGray5();
    static UIColor systemGray6();

    // Tints, a little brighter in the dark scheme.
    static UIColor systemRed();
    static UIColor systemOrange();
    static UIColor systemYellow();
    static UIColor systemGreen();
    static UIColor systemTeal();
    static UIColor systemBlue();
    static UIColor systemIndigo();
    static UIColor systemPurple();
    static UIColor systemPink();

    // getRed:green:blue:alpha: for the light appearance. False (outputs untouched) for colours
    // without RGB components.
    bool getRed(double* red, double* green, double* blue, double* alpha) const;
    RGBA resolved(ColorScheme scheme) const;
    // The colour in its own space, for the light appearance.
    CGColor cgColor() const;

    // "#RRGGBB" of the first three components in the colour's own space, each times 255 and
    // rounded half away from zero; alpha is not written. A grey colour repeats its white value;
    // a colour without components gives "#000000". Extended-range values are clamped to 0...255
    // so that the text always has its six digits.
    std::string hexString() const;

    bool operator==(const UIColor& other) const;
    std::size_t hash() const;

private:
    enum class Kind { rgb, gray, pattern };
    UIColor(Kind kind, RGBA light, RGBA dark, std::string pattern);
    Kind kind_ = Kind::rgb;
    RGBA light_, dark_;
    std::string pattern_;
};

std::ostream& operator<<(std::ostream& out, const UIColor& color);

// A view colour: a platform colour with an opacity factor on top.
class Color {
public:
    Color(const UIColor& color) : base_(color) {}
    Color(double red, double green, double blue, double opacity = 1) : base_(red, green, blue, opacity) {}
    // The asset colour of that name from the main bundle's catalogue (clear when it has none).
    static Color named(const std::string& name);
    // A colour from hex text: 3, 6 or 8 (AARRGGBB) digits, anything that is not a letter or digit
    // stripped from both ends; any other length gives a nearly transparent, nearly black colour.
    static Color initHex(const std::string& hex);

    static Color clear() { return UIColor::clearColor(); }
    static Color black() { return UIColor::blackColor(); }
    static Color white() { return UIColor::whiteColor(); }
    static Color primary() { return UIColor::label(); }
    static Color secondary() { return UIColor::secondaryLabel(); }
    // The view names of the tints and of the middle grey.
    static Color red() { return UIColor::systemRed(); }
    static Color orange() { return UIColor::systemOrange(); }
    static Color yellow() { return UIColor::systemYellow(); }
    static Color green() { return UIColor::systemGreen(); }
    static Color teal() { return UIColor::systemTeal(); }
    static Color blue() { return UIColor::systemBlue(); }
    static Color indigo() { return UIColor::systemIndigo(); }
    static Color purple() { return UIColor::systemPurple(); }
    static Color pink() { return UIColor::systemPink(); }
    static Color gray() { return UIColor::systemGray(); }

    Color opacity(double factor) const;
    RGBA resolved(ColorScheme scheme) const;
    const UIColor& uiColor() const { return base_; }
    double opacityFactor() const { return opacity_; }

    bool operator==(const Color& other) const { return base_ == other.base_ && opacity_ == other.opacity_; }

private:
    UIColor base_;
    double opacity_ = 1;
};

std::ostream& operator<<(std::ostream& out, const Color& color);

// The asset catalogue's colours: <bundle>/Assets/Colors.json, an object from colour name to
// {"light": "#RRGGBB[AA]", "dark": "#RRGGBB[AA]"} (dark optional).
std::optional<UIColor> assetColor(const std::string& name);

} // namespace platform

template <> struct std::hash<platform::UIColor> {
    std::size_t operator()(const platform::UIColor& color) const { return color.hash(); }
};
