#pragma once

#include "platform/ui/geometry/Geometry.h"

#include <optional>
#include <ostream>
#include <string>

namespace platform {

// A font as views ask for it: the system font at a size or text style, with a weight and a design.
// The designs map to font families by their fontconfig names: default "Inter", rounded
// "Quicksand", serif "Noto Serif", monospaced "JetBrains Mono".
class Font {
public:
    enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
    enum class Design { default_, rounded, serif, monospaced };
    // The phone's text styles at its default text size: point size, weight and line height.
    //     largeTitle 34 / 41, title 28 / 34, title2 22 / 28, title3 20 / 25, headline 17 semibold / 22,
    //     body 17 / 22, callout 16 / 21, subheadline 15 / 20, footnote 13 / 18, caption 12 / 16,
    //     caption2 11 / 13; all regular but headline.
    enum class TextStyle {
        largeTitle,
        title,
        title2,
        title3,
        headline,
        body,
        callout,
        subheadline,
        footnote,
        caption,
        caption2
    };

    static Font system(CGFloat size, Weight weight = Weight::regular, Design design = Design::default_);
    static Font system(TextStyle style, Design design = Design::default_, std::optional<Weight> weight = {});

    static Font largeTitle() { return system(TextStyle::largeTitle); }
    static Font title() { return system(TextStyle::title); }
    static Font title2() { return system(TextStyle::title2); }
    static Font title3() { return system(TextStyle::title3); }
    static Font headline() { return system(TextStyle::headline); }
    static Font body() { return system(TextStyle::body); }
    static Font callout() { return system(TextStyle::callout); }
    static Font subheadline() { return system(TextStyle::subheadline); }
    static Font footnote() { return system(TextStyle::footnote); }
    static Font caption() { return system(TextStyle::caption); }
    static Font caption2() { return system(TextStyle::caption2); }

    Font weight(Weight weight) const;
    Font bold() const { return weight(Weight::bold); }
    Font italic() const;

    CGFloat pointSize() const { return size_; }
    Weight fontWeight() const { return weight_; }
    Design design() const { return design_; }
    std::optional<TextStyle> textStyle() const { return style_; }
    bool isItalic() const { return italic_; }

    static CGFloat size(TextStyle style);
    static Weight defaultWeight(TextStyle style);
    // The height the phone gives one line of the style, for sizing rows and bars around a line of
    // text. The text engine lays text out in its own font's line height, which is never more than
    // half a point taller than this (and for most styles a little shorter).
    static CGFloat lineHeight(TextStyle style);
    static const char* familyName(Design design);
    static int numericWeight(Weight weight); // 100 (ultraLight) ... 900 (black)

    bool operator==(const Font&) const = default;

private:
    Font(CGFloat size, Weight weight, Design design, std::optional<TextStyle> style)
        : size_(size), weight_(weight), design_(design), style_(style) {}
    CGFloat size_ = 17;
    Weight weight_ = Weight::regular;
    Design design_ = Design::default_;
    std::optional<TextStyle> style_;
    bool italic_ = false;
};

// A font as the text engine uses it: family, size in points and numeric weight.
struct ResolvedFont {
    std::string family = "Inter";
    CGFloat size = 17;
    int weight = 400;
    bool italic = false;

    static ResolvedFont of(const Font& font) {
        return {Font::familyName(font.design()), font.pointSize(), Font::numericWeight(font.fontWeight()),
                font.isItalic()};
    }
    bool operator==(const ResolvedFont&) const = default;
};

std::ostream& operator<<(std::ostream& out, Font::TextStyle style);
std::ostream& operator<<(std::ostream& out, Font::Weight weight);
std::ostream& operator<<(std::ostream& out, Font::Design design);
std::ostream& operator<<(std::ostream& out, const Font& font);
std::ostream& operator<<(std::ostream& out, const ResolvedFont& font);

} // namespace platform
