#include "platform/ui/Font.h"

namespace platform {

Font Font::system(CGFloat size, Weight weight, Design design) {
    return Font(size, weight, design, std::nullopt);
}

Font Font::system(TextStyle style, Design design, std::optional<Weight> weight) {
    return Font(size(style), weight.value_or(defaultWeight(style)), design, style);
}

Font Font::weight(Weight weight) const {
    Font font = *this;
    font.weight_ = weight;
    return font;
}

Font Font::italic() const {
    Font font = *this;
    font.italic_ = true;
    return font;
}

CGFloat Font::size(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle:
        return 34;
    case TextStyle::title:
        return 28;
    case TextStyle::title2:
        return 22;
    case TextStyle::title3:
        return 20;
    case TextStyle::headline:
    case TextStyle::body:
        return 17;
    case TextStyle::callout:
        return 16;
    case TextStyle::subheadline:
        return 15;
    case TextStyle::footnote:
        return 13;
    case TextStyle::caption:
        return 12;
    case TextStyle::caption2:
        return 11;
    }
    return 17;
}

Font::Weight Font::defaultWeight(TextStyle style) {
    return style == TextStyle::headline ? Weight::semibold : Weight::regular;
}

CGFloat Font::lineHeight(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle:
        return 41;
    case TextStyle::title:
        return 34;
    case TextStyle::title2:
        return 28;
    case TextStyle::title3:
        return 25;
    case TextStyle::headline:
    case TextStyle::body:
        return 22;
    case TextStyle::callout:
        return 21;
    case TextStyle::subheadline:
        return 20;
    case TextStyle::footnote:
        return 18;
    case TextStyle::caption:
        return 16;
    case TextStyle::caption2:
        return 13;
    }
    return 22;
}

const char* Font::familyName(Design design) {
    switch (design) {
    case Design::default_:
        return "Inter";
    case Design::rounded:
        return "Quicksand";
    case Design::serif:
        return "Noto Serif";
    case Design::monospaced:
        return "JetBrains Mono";
    }
    return "Inter";
}

int Font::numericWeight(Weight weight) {
    return (static_cast<int>(weight) + 1) * 100;
}

std::ostream& operator<<(std::ostream& out, Font::TextStyle style) {
    const char* names[] = {"largeTitle", "title",       "title2",   "title3",  "headline", "body",
                           "callout",    "subheadline", "footnote", "caption", "caption2"};
    return out << names[static_cast<int>(style)];
}

std::ostream& operator<<(std::ostream& out, Font::Weight weight) {
    const char* names[] = {"ultraLight", "thin", "light", "regular", "medium",
                           "semibold",   "bold", "heavy", "black"};
    return out << names[static_cast<int>(weight)];
}

std::ostream& operator<<(std::ostream& out, Font::Design design) {
    const char* names[] = {"default", "rounded", "serif", "monospaced"};
    return out << names[static_cast<int>(design)];
}

std::ostream& operator<<(std::ostream& out, const Font& font) {
    return out << "Font(" << font.pointSize() << ", " << font.fontWeight() << ", " << font.design()
               << (font.isItalic() ? ", italic" : "") << ")";
}

std::ostream& operator<<(std::ostream& out, const ResolvedFont& font) {
    return out << "ResolvedFont(\"" << font.family << "\", " << font.size << ", " << font.weight
               << (font.italic ? ", italic" : "") << ")";
}

} // namespace platform
