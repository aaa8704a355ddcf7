#include "platform/ui/Views.h"
#include "platform/ui/host/HeadlessHost.h"

#include <gtest/gtest.h>
#include <memory>

using namespace platform;

namespace {

// Layout on the laid-out tree, with text measured by the fixed-width fake: at 10 points every
// character is 5 wide and every line 12 high.
class LayoutTest : public testing::Test {
protected:
    LayoutTree layout(const View& view, CGSize canvas = {300, 300}) const {
        return host.inspect(view, RenderOptions{.size = canvas});
    }
    const LayoutNode& node(const LayoutTree& tree, const std::string& identifier) const {
        const LayoutNode* found = tree.find(identifier);
        EXPECT_NE(found, nullptr) << "no node " << identifier << "\n" << tree;
        static const LayoutNode none;
        return found ? *found : none;
    }
    static Text text(const std::string& value) { return Text::verbatim(value).font(Font::system(10)); }

    FixedWidthTextMeasurer measurer;
    HeadlessHost host{measurer};
};

View box(const std::string& id) {
    return View(Color::black()).accessibilityIdentifier(id);
}

TEST_F(LayoutTest, RootIsOfferedTheCanvasAndCentredInIt) {
    auto tree = layout(box("a").frame(100, 40));
    EXPECT_EQ(node(tree, "a").frame, CGRect(100, 130, 100, 40));
    EXPECT_EQ(node(tree, "a").proposals, (std::vector<ProposedViewSize>{CGSize{100, 40}}));
}

TEST_F(LayoutTest, StackSharesSpaceEquallyAfterFixedChildren) {
    auto tree = layout(
        HStack(VerticalAlignment::center, 0, {box("fixed").frame(50, std::nullopt), box("a"), box("b")})
            .frame(300, 100));
    EXPECT_EQ(node(tree, "fixed").frame, CGRect(0, 100, 50, 100));
    EXPECT_EQ(node(tree, "a").frame, CGRect(50, 100, 125, 100));
    EXPECT_EQ(node(tree, "b").frame, CGRect(175, 100, 125, 100));
}

TEST_F(LayoutTest, LeastFlexibleChildIsOfferedItsShareFirst) {
    // The narrow-maximum child is asked first, but only for what the wide-minimum child can spare:
    // 50 of 150, so that the stack keeps to its frame.
    auto tree = layout(HStack(VerticalAlignment::center, 0,
                              {box("capped").frame({.maxWidth = 100}), box("wide").frame({.minWidth = 100})})
                           .frame(150, 100));
    EXPECT_EQ(node(tree, "capped").frame.width(), 50);
    EXPECT_EQ(node(tree, "wide").frame.width(), 100);
    EXPECT_EQ(node(tree, "capped").frame.minX(), 75);
    // Given more than both minimums, it still gets its equal share.
    tree = layout(HStack(VerticalAlignment::center, 0,
                         {box("capped").frame({.maxWidth = 100}), box("wide").frame({.minWidth = 100})})
                      .frame(300, 100));
    EXPECT_EQ(node(tree, "capped").frame.width(), 100);
    EXPECT_EQ(node(tree, "wide").frame.width(), 200);
}

TEST_F(LayoutTest, StackAsksChildrenForMinimumAndMaximumBeforeSharing) {
    auto tree = layout(HStack(VerticalAlignment::center, 0, {box("a"), box("b")}).frame(200, 50));
    std::vector<ProposedViewSize> expected{{0.0, 50.0}, {infinity, 50.0}, {100.0, 50.0}};
    EXPECT_EQ(node(tree, "a").proposals, expected);
}

TEST_F(LayoutTest, SpacerTakesTheRestAndDefaultSpacingSkipsIt) {
    auto tree = layout(HStack({box("left").frame(40, 10), Spacer(), box("right").frame(60, 10)}));
    EXPECT_EQ(node(tree, "left").frame.minX(), 0);
    EXPECT_EQ(node(tree, "right").frame.minX(), 240);
    auto spacers = tree.withKind("Spacer");
    ASSERT_EQ(spacers.size(), 1u);
    EXPECT_EQ(spacers[0]->frame, CGRect(40, 150, 200, 0));
}

// At 10 points "Total subscribers" is 85
// wide, "Total views" 55, "98,765,432" 50, "3:07 PM" 35, "1,234" 25.
// A Spacer is as flexible as anything, so a text beside one is offered only its equal share; a
// raised text is offered everything but the Spacer's minimum first and keeps its ideal width.
TEST_F(LayoutTest, RaisedTextsBesideSpacersKeepTheirIdealWidths) {
    struct Expected {
        std::string id;
        CGFloat origin, length; // along the stack's axis
        int lines = 0;          // for texts
    };
    struct Case {
        const char* name;
        Axis axis;
        View stack;
        CGSize size;
        std::vector<Expected> expected;
    };
    auto label = [](const std::string& value, const std::string& id) {
        return text(value).layoutPriority(1).accessibilityIdentifier(id);
    };
    View spacer = Spacer().accessibilityIdentifier("spacer");
    Case cases[] = {
        {"textThenSpacer",
         Axis::horizontal,
         HStack({label("Total subscribers", "a"), spacer}),
         {100, 20},
         {{"a", 0, 85, 1}, {"spacer", 85, 15}}},
        {"textSpacerText",
         Axis::horizontal,
         HStack({label("Total views", "a"), spacer, label("98,765,432", "b")}),
         {120, 20},
         {{"a", 0, 55, 1}, {"spacer", 55, 15}, {"b", 70, 50, 1}}},
        {"twoTextsWithoutSpacerShareEqually",
         Axis::horizontal,
         HStack(VerticalAlignment::top, 0, {label("aaaa bbbb cccc", "a"), label("dddd eeee ffff", "b")}),
         {100, 30},
         {{"a", 0, 45, 2}, {"b", 45, 45, 2}}},
        {"spacerMinLengthIsKeptBack",
         Axis::horizontal,
         HStack({label("Total subscribers", "a"), Spacer(30).accessibilityIdentifier("spacer")}),
         {100, 30},
         {{"a", 0, 55, 2}, {"spacer", 55, 45}}},
        {"spacersShareTheRestEqually",
         Axis::horizontal,
         HStack({Spacer().accessibilityIdentifier("left"), label("abc", "a"),
                 Spacer().accessibilityIdentifier("right")}),
         {100, 20},
         {{"left", 0, 42.5}, {"a", 42.5, 15, 1}, {"right", 57.5, 42.5}}},
        {"verticalTextKeepsItsLines",
         Axis::vertical,
         VStack(HorizontalAlignment::leading, {label("aaaa bbbb cccc", "a"), spacer, label("x", "b")}),
         {24, 60},
         {{"a", 0, 36, 3}, {"spacer", 36, 12}, {"b", 48, 12, 1}}},
        {"nestedRows",
         Axis::horizontal,
         VStack(HorizontalAlignment::leading, 0,
                {HStack({label("Total views", "a"), Spacer(), label("1,234", "b")}),
                 HStack({label("Total subscribers", "c"), spacer, label("98", "d")})}),
         {120, 30},
         {{"a", 0, 55, 1}, {"b", 95, 25, 1}, {"c", 0, 85, 1}, {"spacer", 85, 25}, {"d", 110, 10, 1}}},
        {"columnBesideSpacerGetsItsIdealWidth",
         Axis::horizontal,
         HStack(VerticalAlignment::center,
                {box("avatar").frame(30, 30),
                 VStack(HorizontalAlignment::leading, 4,
                        {label("Bramble Works", "name"), label("1,234", "count"),
                         label("Total subscribers", "caption")})
                     .layoutPriority(1),
                 spacer,
                 VStack(HorizontalAlignment::trailing, {label("3:07 PM", "time")}).layoutPriority(1)}),
         {180, 60},
         {{"avatar", 0, 30}, {"caption", 38, 85, 1}, {"spacer", 123, 22}, {"time", 145, 35, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tree =
            layout(c.stack.frame(
                       {.width = c.size.width, .height = c.size.height, .alignment = Alignment::topLeading}),
                   c.size);
        for (const auto& e : c.expected) {
            const auto& found = node(tree, e.id);
            EXPECT_NEAR(along(found.frame.origin, c.axis), e.origin, 1e-9) << e.id;
            EXPECT_NEAR(along(found.frame.size, c.axis), e.length, 1e-9) << e.id;
            if (e.lines > 0 && found.text) {
                EXPECT_EQ(found.text->linesUsed, e.lines) << e.id;
                EXPECT_FALSE(found.text->truncated) << e.id;
            }
        }
    }
}

TEST_F(LayoutTest, DefaultSpacingIsEightBetweenViews) {
    auto tree = layout(VStack({box("top").frame(20, 20), box("bottom").frame(20, 20)}));
    EXPECT_EQ(node(tree, "bottom").frame.minY() - node(tree, "top").frame.maxY(), 8);
}

TEST_F(LayoutTest, SpacerKeepsItsMinimumLengthWhenSqueezed) {
    auto tree = layout(
        HStack(VerticalAlignment::center, 0, {box("a").frame(80, 10), Spacer(20), box("b").frame(80, 10)})
            .frame({.width = 150}));
    EXPECT_EQ(node(tree, "b").frame.minX() - node(tree, "a").frame.maxX(), 20);
}

TEST_F(LayoutTest, LayoutPriorityOffersTheWholeRemainderFirst) {
    auto tree =
        layout(HStack(VerticalAlignment::center, 0,
                      {box("low"), text("abcdefghij").layoutPriority(1).accessibilityIdentifier("text")})
                   .frame(100, 20));
    EXPECT_EQ(node(tree, "text").frame.width(), 50);
    EXPECT_EQ(node(tree, "low").frame.width(), 50);
}

TEST_F(LayoutTest, CrossAxisAlignmentPlacesChildrenInTheStacksBreadth) {
    struct Case {
        HorizontalAlignment alignment;
        CGFloat x;
    };
    for (auto c : {Case{HorizontalAlignment::leading, 0}, Case{HorizontalAlignment::center, 20},
                   Case{HorizontalAlignment::trailing, 40}}) {
        auto tree = layout(VStack(c.alignment, {box("wide").frame(60, 10), box("narrow").frame(20, 10)}));
        EXPECT_EQ(node(tree, "narrow").frame.minX() - node(tree, "wide").frame.minX(), c.x) << c.alignment;
    }
}

TEST_F(LayoutTest, NestedStacksComposeTheirSizes) {
    auto tree =
        layout(VStack(HorizontalAlignment::leading, 4,
                      {HStack(VerticalAlignment::top, 2, {box("a").frame(10, 30), box("b").frame(20, 10)})
                           .accessibilityIdentifier("row"),
                       box("c").frame(50, 5)})
                   .accessibilityIdentifier("column"));
    EXPECT_EQ(node(tree, "row").frame.size, (CGSize{32, 30}));
    EXPECT_EQ(node(tree, "column").frame.size, (CGSize{50, 39}));
    EXPECT_EQ(node(tree, "b").frame.minY(), node(tree, "a").frame.minY());
    EXPECT_EQ(node(tree, "c").frame.minY(), node(tree, "row").frame.maxY() + 4);
}

TEST_F(LayoutTest, RightToLeftStacksRunFromTheTrailingEdge) {
    View row =
        HStack(VerticalAlignment::center, 0, {box("first").frame(10, 10), box("second").frame(20, 10)});
    auto mirrored =
        layout(row.environment(&EnvironmentValues::layoutDirection, LayoutDirection::rightToLeft));
    EXPECT_GT(node(mirrored, "first").frame.minX(), node(mirrored, "second").frame.minX());
    auto fixed = layout(row.environment(&EnvironmentValues::layoutDirection, LayoutDirection::leftToRight)
                            .environment(&EnvironmentValues::layoutDirection, LayoutDirection::rightToLeft));
    EXPECT_LT(node(fixed, "first").frame.minX(), node(fixed, "second").frame.minX());
}

struct FrameCase {
    const char* name;
    FrameParameters parameters;
    CGSize child; // the child's fixed size; 0 = a flexible colour
    CGRect frame; // in a 200 x 100 proposal at the origin
    CGRect childFrame;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

class FrameLayoutTest : public LayoutTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(FrameLayoutTest, SizesAndAligns) {
    const auto& c = GetParam();
    View child = box("child");
    if (c.child.width > 0)
        child = child.frame(c.child.width, c.child.height);
    auto tree =
        layout(ZStack(Alignment::topLeading, {child.frame(c.parameters).accessibilityIdentifier("frame")})
                   .frame(200, 100, Alignment::topLeading),
               {200, 100});
    EXPECT_EQ(node(tree, "frame").frame, c.frame);
    EXPECT_EQ(node(tree, "child").frame, c.childFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameLayoutTest,
    testing::Values(
        FrameCase{
            "fixedCentresChild", {.width = 50, .height = 50}, {20, 10}, {0, 0, 50, 50}, {15, 20, 20, 10}},
        FrameCase{"fixedWidthOnlyKeepsChildHeight", {.width = 50}, {20, 10}, {0, 0, 50, 10}, {15, 0, 20, 10}},
        FrameCase{"fixedGivesFlexibleChildItsSize",
                  {.width = 50, .height = 30},
                  {},
                  {0, 0, 50, 30},
                  {0, 0, 50, 30}},
        FrameCase{
            "infiniteMaxTakesProposal", {.maxWidth = infinity}, {20, 10}, {0, 0, 200, 10}, {90, 0, 20, 10}},
        FrameCase{"infiniteMaxAligned",
                  {.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::bottomTrailing},
                  {20, 10},
                  {0, 0, 200, 100},
                  {180, 90, 20, 10}},
        FrameCase{"minRaisesSmallChild", {.minWidth = 100}, {20, 10}, {0, 0, 100, 10}, {40, 0, 20, 10}},
        FrameCase{"minKeepsLargerChild", {.minWidth = 10}, {20, 10}, {0, 0, 20, 10}, {0, 0, 20, 10}},
        FrameCase{"maxGrowsToItWithinProposal", {.maxWidth = 50}, {20, 10}, {0, 0, 50, 10}, {15, 0, 20, 10}},
        FrameCase{
            "maxClampsFlexibleChild", {.maxWidth = 50, .maxHeight = 40}, {}, {0, 0, 50, 40}, {0, 0, 50, 40}},
        FrameCase{"minAboveProposalWins", {.minWidth = 250}, {}, {0, 0, 250, 100}, {0, 0, 250, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, IdealFrameSizeIsUsedWithoutProposal) {
    auto tree = layout(box("child")
                           .frame({.idealWidth = 70, .idealHeight = 30})
                           .accessibilityIdentifier("frame")
                           .fixedSize());
    EXPECT_EQ(node(tree, "frame").frame.size, (CGSize{70, 30}));
    EXPECT_EQ(node(tree, "child").frame.size, (CGSize{70, 30}));
}

TEST_F(LayoutTest, PaddingInsetsProposalAndAddsToAnswer) {
    struct Case {
        View view;
        CGRect padding, child;
    };
    Case cases[] = {
        {box("child").frame(10, 10).padding().accessibilityIdentifier("padding"),
         {129, 129, 42, 42},
         {145, 145, 10, 10}},
        {box("child").frame(10, 10).padding(Edge::Set::horizontal, 5).accessibilityIdentifier("padding"),
         {140, 145, 20, 10},
         {145, 145, 10, 10}},
        {box("child").frame(10, 10).padding(EdgeInsets{0, 10, 16, 0}).accessibilityIdentifier("padding"),
         {140, 137, 20, 26},
         {150, 137, 10, 10}},
        {box("child").padding(Edge::top | Edge::leading, 20).accessibilityIdentifier("padding"),
         {0, 0, 300, 300},
         {20, 20, 280, 280}},
    };
    for (const auto& c : cases) {
        auto tree = layout(c.view);
        EXPECT_EQ(node(tree, "padding").frame, c.padding);
        EXPECT_EQ(node(tree, "child").frame, c.child);
    }
}

TEST_F(LayoutTest, OverlayIsOfferedThePrimarySizeAndAligned) {
    struct Case {
        Alignment alignment;
        CGPoint origin;
    };
    for (auto c : {Case{Alignment::center, {40, 40}}, Case{Alignment::bottomTrailing, {80, 80}},
                   Case{Alignment::topLeading, {0, 0}}, Case{Alignment::trailing, {80, 40}}}) {
        auto tree =
            layout(box("base").frame(100, 100).overlay(box("badge").frame(20, 20), c.alignment), {100, 100});
        EXPECT_EQ(node(tree, "badge").frame.origin, c.origin) << c.alignment;
        EXPECT_EQ(node(tree, "base").frame, CGRect(0, 0, 100, 100));
    }
    auto filled = layout(box("base").frame(100, 50).background(box("fill")), {100, 50});
    EXPECT_EQ(node(filled, "fill").frame, CGRect(0, 0, 100, 50));
    EXPECT_LT(filled.indexOf(node(filled, "fill")), filled.indexOf(node(filled, "base")));
}

TEST_F(LayoutTest, ZStackIsTheUnionOfItsChildren) {
    auto tree =
        layout(ZStack(Alignment::bottomLeading, {box("wide").frame(80, 10), box("tall").frame(10, 40)})
                   .accessibilityIdentifier("stack"));
    EXPECT_EQ(node(tree, "stack").frame.size, (CGSize{80, 40}));
    EXPECT_EQ(node(tree, "wide").frame.maxY(), node(tree, "tall").frame.maxY());
    EXPECT_EQ(node(tree, "wide").frame.minX(), node(tree, "tall").frame.minX());
}

std::shared_ptr<const Bitmap> bitmapOf(int width, int height) {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->stride = width * 4;
    bitmap->pixels.assign(static_cast<std::size_t>(width * height * 4), 0xFF);
    return bitmap;
}

TEST_F(LayoutTest, ImageAspectFillCoversAndFitFitsTheFrame) {
    UIImage picture = UIImage::fromBitmap(bitmapOf(300, 200));
    struct Case {
        ContentMode mode;
        CGRect image;
    };
    for (auto c : {Case{ContentMode::fill, {-25, 0, 150, 100}},
                   Case{ContentMode::fit, {0, 100.0 / 6, 100, 200.0 / 3}}}) {
        auto tree = layout(
            Image(picture).resizable().aspectRatio(c.mode).accessibilityIdentifier("image").frame(100, 100),
            {100, 100});
        const auto& image = node(tree, "image");
        EXPECT_NEAR(image.frame.minX(), c.image.minX(), 1e-9) << c.mode;
        EXPECT_NEAR(image.frame.minY(), c.image.minY(), 1e-9) << c.mode;
        EXPECT_NEAR(image.frame.width(), c.image.width(), 1e-9) << c.mode;
        EXPECT_NEAR(image.frame.height(), c.image.height(), 1e-9) << c.mode;
    }
}

TEST_F(LayoutTest, PlainImageKeepsItsNaturalSizeAndResizableTakesTheProposal) {
    UIImage picture = UIImage::fromBitmap(bitmapOf(60, 40), 2);
    auto plain = layout(Image(picture).accessibilityIdentifier("image").frame(100, 100));
    EXPECT_EQ(node(plain, "image").frame.size, (CGSize{30, 20}));
    auto resizable = layout(Image(picture).resizable().accessibilityIdentifier("image").frame(100, 70));
    EXPECT_EQ(node(resizable, "image").frame.size, (CGSize{100, 70}));
}

TEST_F(LayoutTest, SymbolImageIsSizedByTheFont) {
    auto tree = layout(Image::systemName("arrow.clockwise.circle.fill")
                           .font(Font::system(20))
                           .accessibilityIdentifier("symbol"));
    EXPECT_NEAR(node(tree, "symbol").frame.width(), 24, 1e-9);
    EXPECT_EQ(node(tree, "symbol").symbolName, "arrow.clockwise.circle.fill");
    auto unknown = layout(Image::systemName("no.such.symbol").accessibilityIdentifier("symbol"));
    EXPECT_EQ(node(unknown, "symbol").frame.size, (CGSize{0, 0}));
    EXPECT_EQ(node(unknown, "symbol").content, nullptr);
}

TEST_F(LayoutTest, DrawingEffectsLeaveLayoutAlone) {
    View plain = HStack(VerticalAlignment::center, 0, {box("a").frame(40, 40), box("b").frame(40, 40)});
    View effects = HStack(VerticalAlignment::center, 0,
                          {box("a")
                               .frame(40, 40)
                               .shadow(5)
                               .blur(3)
                               .scaleEffect(2)
                               .rotationEffect(Angle::degrees(30))
                               .opacity(0.5),
                           box("b").frame(40, 40)});
    EXPECT_EQ(node(layout(plain), "b").frame, node(layout(effects), "b").frame);
    auto offset = layout(
        HStack(VerticalAlignment::center, 0, {box("a").frame(40, 40).offset(5, 7), box("b").frame(40, 40)}));
    EXPECT_EQ(node(offset, "a").frame, CGRect(115, 137, 40, 40));
    EXPECT_EQ(node(offset, "b").frame, CGRect(150, 130, 40, 40));
}

TEST_F(LayoutTest, FixedSizeProposesIdealSize) {
    auto tree = layout(text("a long line of text").accessibilityIdentifier("text").fixedSize().frame(40, 20));
    EXPECT_EQ(node(tree, "text").frame.width(), 95);
    EXPECT_EQ(node(tree, "text").text->linesUsed, 1);
}

TEST_F(LayoutTest, GroupChildrenJoinTheStackAndModifiersApplyToEach) {
    auto tree = layout(VStack(HorizontalAlignment::center, 0,
                              {Group({box("a").frame(10, 10), box("b").frame(10, 10)}).padding(5),
                               EmptyView(), box("c").frame(10, 10)}));
    EXPECT_EQ(tree.withKind("Padding").size(), 2u);
    EXPECT_EQ(node(tree, "b").frame.minY() - node(tree, "a").frame.maxY(), 10);
    EXPECT_EQ(node(tree, "c").frame.minY() - node(tree, "b").frame.maxY(), 5);
}

TEST_F(LayoutTest, InspectionRecordsResolvedColoursFontsAndOpacity) {
    View view =
        VStack({Text("Total views").font(Font::system(12, Font::Weight::medium, Font::Design::rounded)),
                Rectangle().fill(Color(1, 0, 0)).accessibilityIdentifier("rect").frame(10, 10)})
            .opacity(0.5);
    auto light = host.inspect(view, RenderOptions{.size = {100, 100}});
    auto dark = host.inspect(view, RenderOptions{.size = {100, 100}, .colorScheme = ColorScheme::dark});
    const LayoutNode* caption = light.text("Total views");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text->font, (ResolvedFont{"Quicksand", 12, 500}));
    EXPECT_EQ(caption->text->localizationKey, "Total views");
    EXPECT_EQ(caption->opacity, 0.5);
    EXPECT_EQ(caption->foreground, UIColor::label().resolved(ColorScheme::light));
    EXPECT_EQ(dark.text("Total views")->foreground, UIColor::label().resolved(ColorScheme::dark));
    EXPECT_NE(*caption->foreground, *dark.text("Total views")->foreground);
    EXPECT_EQ(node(light, "rect").fill, (RGBA{1, 0, 0, 1}));
    EXPECT_EQ(node(light, "rect").shapeName, "Rectangle");
}

} // namespace
