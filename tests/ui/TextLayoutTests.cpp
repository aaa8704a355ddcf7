#include "platform/ui/Views.h"
#include "platform/ui/host/HeadlessHost.h"

#include <gtest/gtest.h>
#include <set>

using namespace platform;

namespace {

// With the fixed-width fake at 10 points every character is 5 wide and every line 12 high, so
// "aaaa bbbb cccc" is 70 wide on one line.
class TextLayoutTest : public testing::Test {
protected:
    const LayoutNode& laidOut(const View& text, ProposedViewSize frame) {
        tree = host.inspect(
            text.accessibilityIdentifier("text").frame(
                {.width = frame.width, .height = frame.height, .alignment = Alignment::topLeading}),
            RenderOptions{.size = {300, 300}});
        const LayoutNode* node = tree.find("text");
        EXPECT_NE(node, nullptr) << tree;
        return *node;
    }
    static Text sample(const std::string& value = "aaaa bbbb cccc") {
        return Text::verbatim(value).font(Font::system(10));
    }

    FixedWidthTextMeasurer measurer;
    HeadlessHost host{measurer};
    LayoutTree tree;
};

struct FitCase {
    const char* name;
    std::optional<int> lineLimit;
    double minimumScaleFactor;
    ProposedViewSize frame;
    CGSize size;
    int lines;
    double scale;
    bool truncated;
    const char* text = "aaaa bbbb cccc";
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

class TextFitTest : public TextLayoutTest, public testing::WithParamInterface<FitCase> {};

TEST_P(TextFitTest, WrapsShrinksThenTruncates) {
    const auto& c = GetParam();
    const auto& node =
        laidOut(sample(c.text).lineLimit(c.lineLimit).minimumScaleFactor(c.minimumScaleFactor), c.frame);
    ASSERT_TRUE(node.text);
    EXPECT_NEAR(node.frame.width(), c.size.width, 1e-9);
    EXPECT_NEAR(node.frame.height(), c.size.height, 1e-9);
    EXPECT_EQ(node.text->linesUsed, c.lines);
    EXPECT_NEAR(node.text->scaleApplied, c.scale, 1e-9);
    EXPECT_EQ(node.text->truncated, c.truncated);
    EXPECT_EQ(node.text->lineLimit, c.lineLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Text, TextFitTest,
    testing::Values(
        FitCase{"idealIsOneLine", std::nullopt, 1, {}, {70, 12}, 1, 1, false},
        FitCase{"wrapsAtWidth", std::nullopt, 1, {50.0, std::nullopt}, {45, 24}, 2, 1, false},
        FitCase{"wrapsToThreeLines", std::nullopt, 1, {24.0, std::nullopt}, {20, 36}, 3, 1, false},
        FitCase{"lineLimitCuts", 1, 1, {50.0, std::nullopt}, {50, 12}, 1, 1, true},
        FitCase{"shrinksBeforeCutting", 1, 0.5, {50.0, std::nullopt}, {49.7, 12 * 0.71}, 1, 0.71, false},
        FitCase{"cutsAtMinimumScale", 1, 0.8, {50.0, std::nullopt}, {40, 12 * 0.8}, 1, 0.8, true},
        FitCase{"twoLinesWithinLimit", 2, 0.5, {50.0, std::nullopt}, {45, 24}, 2, 1, false},
        FitCase{"heightKeepsOnlyFittingLines", std::nullopt, 1, {24.0, 30.0}, {24, 24}, 2, 1, true},
        FitCase{"heightBelowOneLineStillShowsOne", std::nullopt, 1, {100.0, 5.0}, {70, 12}, 1, 1, false},
        FitCase{"oneLineShrinksToTheHeight", std::nullopt, 0.5, {100.0, 9.0}, {52.5, 9}, 1, 0.75, false},
        FitCase{
            "shrinksToTheHeightOnlyToTheMinimum", std::nullopt, 0.5, {100.0, 5.0}, {35, 6}, 1, 0.5, false},
        // A word is split between characters only when it is too wide even at the minimum scale;
        // "98,765,432" is 50 wide, "subscribers" 55.
        FitCase{"numberShrinksRatherThanSplits",
                std::nullopt,
                0.3,
                {40.0, std::nullopt},
                {40, 12 * 0.8},
                1,
                0.8,
                false,
                "98,765,432"},
        FitCase{"numberSplitsAtMinimumScale",
                std::nullopt,
                0.5,
                {20.0, std::nullopt},
                {20, 12},
                2,
                0.5,
                false,
                "98,765,432"},
        FitCase{"numberSplitsWithoutMinimumScale",
                std::nullopt,
                1,
                {40.0, std::nullopt},
                {40, 24},
                2,
                1,
                false,
                "98,765,432"},
        FitCase{"breaksBetweenWordsAtFullSize",
                std::nullopt,
                0.3,
                {60.0, std::nullopt},
                {55, 24},
                2,
                1,
                false,
                "Total subscribers"},
        FitCase{"longWordShrinksAndWordsStillWrap",
                std::nullopt,
                0.3,
                {50.0, std::nullopt},
                {49.5, 12 * 0.9 * 2},
                2,
                0.9,
                false,
                "Total subscribers"},
        FitCase{"heightStillCutsAtMinimumScale",
                std::nullopt,
                0.5,
                {20.0, 10.0},
                {20, 6},
                1,
                0.5,
                true,
                "98,765,432"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, LongWordWithoutSpacesShrinksOnOneLine) {
    const auto& node =
        laidOut(sample(std::string(30, 'x')).lineLimit(1).minimumScaleFactor(0.3), {60.0, std::nullopt});
    EXPECT_EQ(node.text->linesUsed, 1);
    EXPECT_NEAR(node.text->scaleApplied, 0.4, 1e-9);
    EXPECT_FALSE(node.text->truncated);
}

// Every size tried is a font the text stack keeps, so a single line settles in a few tries, and
// still on the largest step of 1 % that fits.
TEST(TextShrinkTest, OneLineFindsTheLargestFittingStepInFewSizes) {
    class SizeRecorder : public TextMeasurer {
    public:
        TextMetrics measure(const TextLayoutRequest& request) const override {
            scales.insert(request.scale);
            return FixedWidthTextMeasurer().measure(request);
        }
        mutable std::set<double> scales;
    };
    for (int width = 36; width < 70; width += 3) {
        SizeRecorder recorder;
        HeadlessHost host{recorder};
        auto tree = host.inspect(Text::verbatim("aaaa bbbb cccc")
                                     .font(Font::system(10))
                                     .lineLimit(1)
                                     .minimumScaleFactor(0.5)
                                     .accessibilityIdentifier("text")
                                     .frame({.width = double(width), .alignment = Alignment::topLeading}),
                                 RenderOptions{.size = {300, 300}});
        const LayoutNode* node = tree.find("text");
        ASSERT_NE(node, nullptr);
        // 70 points wide at full size, so the step is the largest s with 70 s / 100 <= width.
        EXPECT_NEAR(node->text->scaleApplied, (width * 100 / 70) / 100.0, 1e-9) << width;
        EXPECT_FALSE(node->text->truncated) << width;
        EXPECT_LE(recorder.scales.size(), 4u) << width;
    }
}

TEST_F(TextLayoutTest, EmptyTextTakesNoSpace) {
    const auto& node = laidOut(sample(""), {100.0, 100.0});
    EXPECT_EQ(node.frame.size, (CGSize{0, 0}));
}

TEST_F(TextLayoutTest, TextAttributesWinOverTheEnvironment) {
    tree = host.inspect(VStack({Text::verbatim("1,234").fontWeight(Font::Weight::bold),
                                Text("Total views").font(Font::system(12))})
                            .font(Font::system(23, Font::Weight::regular, Font::Design::serif)),
                        RenderOptions{});
    EXPECT_EQ(tree.text("1,234")->text->font, (ResolvedFont{"Noto Serif", 23, 700}));
    EXPECT_EQ(tree.text("Total views")->text->font, (ResolvedFont{"Inter", 12, 400}));
    EXPECT_FALSE(tree.text("1,234")->text->localizationKey);
}

TEST_F(TextLayoutTest, SymbolInsideTextTakesTheTextsColourAndOffset) {
    Color red(236 / 255.0, 51 / 255.0, 35 / 255.0);
    tree =
        host.inspect(HStack({Text(Image::systemName("1.circle.fill")).foregroundColor(red).baselineOffset(5),
                             Text("Add a channel in the app").font(Font::system(13, Font::Weight::medium))})
                         .foregroundColor(Color::black()),
                     RenderOptions{});
    auto texts = tree.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text->symbolNames, (std::vector<std::string>{"1.circle.fill"}));
    EXPECT_EQ(texts[0]->text->baselineOffset, 5);
    EXPECT_EQ(texts[0]->foreground, red.resolved(ColorScheme::light));
    EXPECT_EQ(texts[1]->foreground, (RGBA{0, 0, 0, 1}));
    // The symbol box is 1.2 times the surrounding (body, 17 point) text size.
    EXPECT_NEAR(texts[0]->frame.width(), 17 * 1.2, 1e-9);
}

TEST_F(TextLayoutTest, ConcatenatedRunsKeepTheirOwnFonts) {
    Text joined = Text::verbatim("ab").bold() + Text::verbatim("cd");
    tree = host.inspect(joined.font(Font::system(10)), RenderOptions{});
    const LayoutNode* node = tree.text("abcd");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->frame.width(), 20);
    EXPECT_EQ(joined.runs()[0].weight, Font::Weight::bold);
    EXPECT_FALSE(joined.runs()[1].weight);
}

TEST_F(TextLayoutTest, LocalisableKeysAreLookedUpAndVerbatimTextIsNot) {
    tree = host.inspect(VStack({Text("Total subscribers"), Text::verbatim("Total views")}), RenderOptions{});
    EXPECT_EQ(tree.text("Total subscribers")->text->localizationKey, "Total subscribers");
    EXPECT_FALSE(tree.text("Total views")->text->localizationKey);
}

TEST_F(TextLayoutTest, TextInAStackShrinksToTheHeightItIsOffered) {
    // Three lines that may shrink, offered a third of a short column (the Spacer takes its share
    // like the colour), shrink to it instead of pushing the column past its frame.
    tree = host.inspect(
        VStack(HorizontalAlignment::leading, 0,
               {View(Color::black()).frame({.maxHeight = infinity}), Spacer(),
                VStack(HorizontalAlignment::leading, 0, {sample("one"), sample("two"), sample("six")})
                    .minimumScaleFactor(0.3)
                    .accessibilityIdentifier("column")})
            .frame(100, 60),
        RenderOptions{});
    EXPECT_LE(tree.find("column")->frame.height(), 20.2);
    for (const auto* text : tree.texts())
        EXPECT_NEAR(text->text->scaleApplied, 0.555, 0.006); // 0.55 or 0.56 by line
}

} // namespace
