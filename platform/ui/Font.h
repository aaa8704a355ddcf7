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
    // Sizes: largeTitle 34, title 28, title2 22, title3 20, headline 17 semibold, body 17, callout 16,
    // subheadline 15, footnote 13, caption 12, caption2 11.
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

std::ostream& operator<<(std::ostream& out, Font::Weight weight);
std::ostream& operator<<(std::ostream& out, Font::Design design);
std::ostream& operator<<(std::ostream& out, const Font& font);
std::ostream& operator<<(std::ostream& out, const ResolvedFont& font);

} // namespace platform
