#include "platform/ui/Font.h"
#include "platform/ui/cairo/PangoTextMeasurer.h"

#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace {

using Style = Font::TextStyle;
using Weight = Font::Weight;

struct StyleCase {
    Font font; // through the named accessor
    Style style;
    CGFloat size;
    Weight weight;
    CGFloat lineHeight;
};

// Largest first, as the phone lists them.
const std::vector<StyleCase>& styles() {
    static const std::vector<StyleCase> cases = {
        {Font::largeTitle(), Style::largeTitle, 34, Weight::regular, 41},
        {Font::title(), Style::title, 28, Weight::regular, 34},
        {Font::title2(), Style::title2, 22, Weight::regular, 28},
        {Font::title3(), Style::title3, 20, Weight::regular, 25},
        {Font::headline(), Style::headline, 17, Weight::semibold, 22},
        {Font::body(), Style::body, 17, Weight::regular, 22},
        {Font::callout(), Style::callout, 16, Weight::regular, 21},
        {Font::subheadline(), Style::subheadline, 15, Weight::regular, 20},
        {Font::footnote(), Style::footnote, 13, Weight::regular, 18},
        {Font::caption(), Style::caption, 12, Weight::regular, 16},
        {Font::caption2(), Style::caption2, 11, Weight::regular, 13},
    };
    return cases;
}

TextMetrics measure(const Font& font, const std::string& text = "Subscribers 1,234,567") {
    TextLayoutRequest request;
    request.runs.push_back({text, ResolvedFont::of(font), {0, 0, 0, 1}, 0, 0, std::nullopt});
    return PangoTextMeasurer::shared().measure(request);
}

} // namespace

TEST(TextStyleTest, EachStyleHasThePhonesSizeWeightAndLineHeight) {
    for (const StyleCase& c : styles()) {
        EXPECT_EQ(c.font, Font::system(c.style)) << c.style;
        EXPECT_EQ(c.font.textStyle(), c.style) << c.style;
        EXPECT_EQ(c.font.pointSize(), c.size) << c.style;
        EXPECT_EQ(c.font.fontWeight(), c.weight) << c.style;
        EXPECT_EQ(Font::lineHeight(c.style), c.lineHeight) << c.style;
        EXPECT_EQ(ResolvedFont::of(c.font),
                  (ResolvedFont{"Inter", c.size, c.weight == Weight::semibold ? 600 : 400, false}))
            << c.style;
    }
}

// A weight or design given with the style replaces only that: the size stays the style's.
TEST(TextStyleTest, WeightAndDesignOverridesKeepTheStylesSize) {
    struct Case {
        Font font;
        ResolvedFont expected;
    };
    const std::vector<Case> cases = {
        {Font::system(Style::headline, Font::Design::default_, Weight::bold), {"Inter", 17, 700, false}},
        {Font::system(Style::caption, Font::Design::rounded), {"Quicksand", 12, 400, false}},
        {Font::system(Style::largeTitle, Font::Design::serif, Weight::bold), {"Noto Serif", 34, 700, false}},
        {Font::headline().weight(Weight::regular), {"Inter", 17, 400, false}},
        {Font::footnote().italic(), {"Inter", 13, 400, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolvedFont::of(c.font), c.expected) << c.font;
        EXPECT_TRUE(c.font.textStyle().has_value()) << c.font;
    }
}

// Through the real text engine: a larger style takes a taller line, styles of one size take the
// same line, and no line is taller than the phone gives the style (beyond rounding), so rows
// sized by the style's line height hold their text.
TEST(TextStyleTest, MeasuredLinesGrowWithTheStyleAndFitThePhonesLine) {
    const auto& cases = styles();
    std::vector<TextMetrics> metrics;
    for (const StyleCase& c : cases)
        metrics.push_back(measure(c.font));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const StyleCase& c = cases[i];
        const TextMetrics& m = metrics[i];
        EXPECT_EQ(m.lineCount, 1) << c.style;
        EXPECT_GT(m.lineHeight, c.size) << c.style;
        EXPECT_LE(m.lineHeight, Font::lineHeight(c.style) + 0.5) << c.style;
        EXPECT_GT(m.firstBaseline, 0) << c.style;
        EXPECT_LT(m.firstBaseline, m.lineHeight) << c.style;
        if (i == 0)
            continue;
        const StyleCase& above = cases[i - 1];
        if (above.size > c.size) {
            EXPECT_GT(metrics[i - 1].lineHeight, m.lineHeight) << above.style << " over " << c.style;
        } else {
            EXPECT_DOUBLE_EQ(metrics[i - 1].lineHeight, m.lineHeight) << above.style << " and " << c.style;
        }
    }
}

// The headline is the body's size in a heavier weight: the same line, wider letters.
TEST(TextStyleTest, HeadlineMeasuresHeavierThanBody) {
    TextMetrics headline = measure(Font::headline()), body = measure(Font::body());
    EXPECT_DOUBLE_EQ(headline.lineHeight, body.lineHeight);
    EXPECT_GT(headline.size.width, body.size.width);
    EXPECT_DOUBLE_EQ(measure(Font::body().weight(Weight::semibold)).size.width, headline.size.width);
}
