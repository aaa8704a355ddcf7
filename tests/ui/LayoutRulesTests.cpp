// The stack rules, alignment guides, the safe area, z-order and the text settings of the layout.
#include "platform/ui/Views.h"
#include "platform/ui/cairo/PangoTextMeasurer.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/host/UIDriver.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

View box(const std::string& id) {
    return View(Color::black()).accessibilityIdentifier(id);
}

const LayoutNode& node(const LayoutTree& tree, const std::string& identifier) {
    const LayoutNode* found = tree.find(identifier);
    EXPECT_NE(found, nullptr) << "no node " << identifier << "\n" << tree;
    static const LayoutNode none;
    return found ? *found : none;
}

// Text measured by the fixed-width fake: at 10 points a character is 5 wide, a line 12 high and its
// baseline 9.6 below its top.
Text text(const std::string& value, CGFloat size = 10) {
    return Text::verbatim(value).font(Font::system(size));
}

std::uint32_t pixel(const Bitmap& bitmap, int x, int y) {
    std::uint32_t value;
    std::memcpy(&value, &bitmap.pixels[static_cast<std::size_t>(y * bitmap.stride + x * 4)], sizeof value);
    return value;
}
int red(std::uint32_t argb) {
    return static_cast<int>((argb >> 16) & 0xff);
}
int blue(std::uint32_t argb) {
    return static_cast<int>(argb & 0xff);
}

// Reference cases of the stack rule: children in layout-priority groups, the least flexible first,
// each offered an equal share of what its group has left; a Spacer is one of them.
TEST(LayoutRulesTests, StacksShareSpaceByPriorityAndFlexibility) {
    struct Expected {
        std::string id;
        CGFloat origin, length; // along the axis, from the stack's origin
    };
    struct Case {
        const char* name;
        Axis axis;
        View stack;
        CGFloat length; // proposed along the axis
        std::vector<Expected> expected;
    };
    View spacer = Spacer().accessibilityIdentifier("spacer");
    Case cases[] = {
        {"colourAndSpacerHalveTheColumn",
         Axis::vertical,
         VStack({box("colour"), spacer}),
         200,
         {{"colour", 0, 100}, {"spacer", 100, 100}}},
        {"spacerMinimumIsAShareNotAReserve",
         Axis::horizontal,
         HStack(VerticalAlignment::center, 0,
                {box("a"), Spacer(30).accessibilityIdentifier("spacer"), box("b")}),
         300,
         {{"a", 0, 100}, {"spacer", 100, 100}, {"b", 200, 100}}},
        {"equalSharesAfterSpacing",
         Axis::horizontal,
         HStack(VerticalAlignment::center, 10, {box("a"), box("capped").frame({.maxWidth = 50}), box("b")}),
         320,
         {{"a", 0, 125}, {"capped", 135, 50}, {"b", 195, 125}}},
        {"aLaterMinimumIsKeptBackWithinTheGroup",
         Axis::horizontal,
         HStack(VerticalAlignment::center, 0, {box("a"), box("wide").frame({.minWidth = 100})}),
         150,
         {{"a", 0, 50}, {"wide", 50, 100}}},
        {"fixedChildrenFirstThenSpacerAndColour",
         Axis::horizontal,
         HStack(VerticalAlignment::center, 0, {box("fixed").frame(60, 10), spacer, box("colour")}),
         200,
         {{"fixed", 0, 60}, {"spacer", 60, 70}, {"colour", 130, 70}}},
        {"squeezedSpacerKeepsItsMinimum",
         Axis::horizontal,
         HStack(
             VerticalAlignment::center, 0,
             {box("a").frame(80, 10), Spacer(20).accessibilityIdentifier("spacer"), box("b").frame(80, 10)}),
         150,
         {{"a", 0, 80}, {"spacer", 80, 20}, {"b", 100, 80}}},
        {"higherPriorityTakesAllButLowerMinimums",
         Axis::horizontal,
         HStack(VerticalAlignment::center, 0,
                {box("low").frame({.minWidth = 40}), box("high").layoutPriority(1), box("plain")}),
         200,
         {{"low", 0, 40}, {"high", 40, 160}, {"plain", 200, 0}}},
        {"priorityKeptThroughPadding",
         Axis::horizontal,
         HStack(VerticalAlignment::center, 0,
                {box("low"), box("high").layoutPriority(1).padding(10).accessibilityIdentifier("padded")}),
         200,
         {{"low", 0, 0}, {"padded", 0, 200}, {"high", 10, 180}}},
        {"priorityKeptThroughFrameAndBackground",
         Axis::vertical,
         VStack(HorizontalAlignment::center, 0,
                {box("low"), box("high")
                                 .layoutPriority(1)
                                 .frame({.maxWidth = 50})
                                 .background(Color::red())
                                 .accessibilityIdentifier("framed")}),
         200,
         {{"low", 0, 0}, {"framed", 0, 200}}},
        {"negativePriorityGoesLast",
         Axis::horizontal,
         HStack(VerticalAlignment::center, 0,
                {box("last").layoutPriority(-1), box("capped").frame({.maxWidth = 150})}),
         200,
         {{"last", 0, 50}, {"capped", 50, 150}}},
    };
    FixedWidthTextMeasurer measurer;
    HeadlessHost host(measurer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGSize size = makeSize(c.axis, c.length, 40);
        auto tree = host.inspect(
            c.stack.frame({.width = size.width, .height = size.height, .alignment = Alignment::topLeading}),
            RenderOptions{.size = size});
        for (const auto& e : c.expected) {
            const auto& found = node(tree, e.id);
            EXPECT_NEAR(along(found.frame.origin, c.axis), e.origin, 1e-9) << e.id;
            EXPECT_NEAR(along(found.frame.size, c.axis), e.length, 1e-9) << e.id;
        }
    }
}

// The first baseline of a laid-out text node, from the real measurer.
CGFloat firstBaseline(const LayoutNode& node) {
    const auto& draw = std::get<DrawText>(node.content->value);
    return node.frame.minY() + PangoTextMeasurer::shared().measure(draw.request).firstBaseline;
}

TEST(LayoutRulesTests, TextBaselinesLineUpAcrossFonts) {
    HeadlessHost host;
    auto big =
        Text::verbatim("Views").font(Font::system(34, Font::Weight::bold)).accessibilityIdentifier("big");
    auto small = Text::verbatim("per day").font(Font::caption()).accessibilityIdentifier("small");
    auto tree = host.inspect(HStack(VerticalAlignment::firstTextBaseline, {big, small}),
                             RenderOptions{.size = {300, 100}});
    EXPECT_NEAR(firstBaseline(node(tree, "big")), firstBaseline(node(tree, "small")), 1e-6);
    EXPECT_GT(node(tree, "small").frame.minY(), node(tree, "big").frame.minY() + 10);

    // The last baseline of a wrapped text is that of its last line; a column reports the first
    // baseline of its first text and the last of its last.
    FixedWidthTextMeasurer fixed;
    HeadlessHost fake(fixed);
    auto column =
        VStack(HorizontalAlignment::leading, 0,
               {box("picture").frame(20, 20), text("top"), text("aaaa bbbb").frame(25, std::nullopt)});
    auto first = fake.inspect(
        HStack(VerticalAlignment::firstTextBaseline, 0, {column, text("x", 20).accessibilityIdentifier("x")}),
        RenderOptions{.size = {200, 200}});
    auto last = fake.inspect(
        HStack(VerticalAlignment::lastTextBaseline, 0, {column, text("x", 20).accessibilityIdentifier("x")}),
        RenderOptions{.size = {200, 200}});
    CGFloat columnTop = node(first, "picture").frame.minY();
    // First: the column's "top" line, 20 below its top, has its baseline at 29.6; x's is 19.2.
    EXPECT_NEAR(node(first, "x").frame.minY() - columnTop, 20 + 9.6 - 19.2, 1e-9);
    columnTop = node(last, "picture").frame.minY();
    // Last: the second line of the wrapped text, at 32 + 12 + 9.6.
    EXPECT_NEAR(node(last, "x").frame.minY() - columnTop, 32 + 12 + 9.6 - 19.2, 1e-9);
}

inline constexpr AlignmentID iconMiddle{"iconMiddle", [](CGSize size) { return size.height / 2; }};
inline constexpr AlignmentID labelEdge{"labelEdge", [](CGSize) { return CGFloat(0); }};

TEST(LayoutRulesTests, CustomAlignmentsLineUpExplicitGuides) {
    FixedWidthTextMeasurer measurer;
    HeadlessHost host(measurer);
    // A tall card whose icon's middle is 30 below its top: the badge's middle lines up with it.
    auto card =
        box("card").frame(40, 100).alignmentGuide(VerticalAlignment(iconMiddle), [](const ViewDimensions& d) {
            return d[VerticalAlignment::top] + 30;
        });
    auto tree = host.inspect(HStack(VerticalAlignment(iconMiddle), 0, {card, box("badge").frame(20, 20)}),
                             RenderOptions{.size = {200, 200}});
    EXPECT_NEAR(node(tree, "badge").frame.minY() + 10, node(tree, "card").frame.minY() + 30, 1e-9);
    // The stack is as tall as its children reach from the line: the card's 100.
    EXPECT_NEAR(node(tree, "card").frame.minY(), 50, 1e-9);

    // Horizontally: labels of different widths share one leading edge, a value guide at their end.
    auto form = VStack(
        HorizontalAlignment(labelEdge), 0,
        {HStack(VerticalAlignment::center, 0,
                {text("Name").accessibilityIdentifier("short"),
                 box("field1").frame(50, 10).alignmentGuide(
                     HorizontalAlignment(labelEdge), [](const ViewDimensions&) { return CGFloat(0); })}),
         HStack(VerticalAlignment::center, 0,
                {text("Channel").accessibilityIdentifier("long"),
                 box("field2").frame(50, 10).alignmentGuide(
                     HorizontalAlignment(labelEdge), [](const ViewDimensions&) { return CGFloat(0); })})});
    tree = host.inspect(form, RenderOptions{.size = {300, 100}});
    EXPECT_NEAR(node(tree, "field1").frame.minX(), node(tree, "field2").frame.minX(), 1e-9);
    EXPECT_NEAR(node(tree, "field1").frame.minX() - node(tree, "short").frame.minX(), 20, 1e-9);
    EXPECT_NEAR(node(tree, "field2").frame.minX() - node(tree, "long").frame.minX(), 35, 1e-9);
}

TEST(LayoutRulesTests, ContentKeepsToTheSafeAreaUnlessItIgnoresIt) {
    FixedWidthTextMeasurer measurer;
    HeadlessHost host(measurer);
    RenderOptions phone{.size = {393, 852}, .safeAreaInsets = appScreenSafeAreaInsets};
    auto screen = [](View background) {
        return ZStack(
            {std::move(background), VStack({text("Title").accessibilityIdentifier("title"), Spacer()})
                                        .accessibilityIdentifier("content")});
    };
    auto tree = host.inspect(screen(box("colour")), phone);
    EXPECT_EQ(node(tree, "colour").frame, CGRect(0, 59, 393, 759));
    EXPECT_EQ(node(tree, "title").frame.minY(), 59);

    tree = host.inspect(screen(box("colour").ignoresSafeArea()), phone);
    EXPECT_EQ(node(tree, "colour").frame, CGRect(0, 0, 393, 852));
    EXPECT_EQ(node(tree, "title").frame.minY(), 59);

    tree = host.inspect(screen(box("colour").ignoresSafeArea(Edge::top)), phone);
    EXPECT_EQ(node(tree, "colour").frame, CGRect(0, 0, 393, 818));

    // A background reaching under the bars while its content stays clear of them; only a view
    // that touches a safe edge grows over it.
    tree = host.inspect(VStack({text("Row").accessibilityIdentifier("row"), Spacer()})
                            .frame({.maxWidth = infinity})
                            .background(View(Color::blue()).accessibilityIdentifier("bg").ignoresSafeArea()),
                        phone);
    EXPECT_EQ(node(tree, "bg").frame, CGRect(0, 0, 393, 852));
    EXPECT_EQ(node(tree, "row").frame.minY(), 59);
    tree = host.inspect(box("small").frame(40, 40).ignoresSafeArea(), phone);
    EXPECT_EQ(node(tree, "small").frame, CGRect(176.5, 418.5, 40, 40));

    // Widgets and plain renders have no bars.
    tree = host.inspect(screen(box("colour").ignoresSafeArea()), RenderOptions{.size = {393, 852}});
    EXPECT_EQ(node(tree, "title").frame.minY(), 0);

    // The pixels: the status bar's strip is the background colour, not the backdrop.
    Rendering rendering = host.render(screen(View(Color::blue()).ignoresSafeArea()),
                                      RenderOptions{.size = {393, 852},
                                                    .backdrop = Color::red(),
                                                    .safeAreaInsets = appScreenSafeAreaInsets});
    EXPECT_EQ(blue(pixel(rendering.bitmap, 10, 10)), 255);
    EXPECT_EQ(red(pixel(rendering.bitmap, 10, 10)), 0);
}

TEST(LayoutRulesTests, ZIndexOrdersDrawingAndHitsAmongSiblings) {
    auto log = std::make_shared<std::vector<std::string>>();
    auto tappable = [&](Color color, std::string name) {
        return View(color).frame(100, 100).onTapGesture([log, name] { log->push_back(name); });
    };
    // Written first but raised: drawn over the later sibling and hit first where they overlap.
    auto view =
        ZStack({tappable(Color::red(), "raised").zIndex(1), tappable(Color::blue(), "plain").offset(50, 0)});
    FixedWidthTextMeasurer measurer;
    HeadlessHost host(measurer);
    Rendering rendering = host.render(view, RenderOptions{.size = {300, 300}});
    EXPECT_EQ(red(pixel(rendering.bitmap, 170, 150)), 255);
    EXPECT_EQ(blue(pixel(rendering.bitmap, 220, 150)), 255);

    UIDriver driver(view, RenderOptions{.size = {300, 300}});
    driver.tap(CGPoint{170, 150});
    driver.tap(CGPoint{220, 150});
    EXPECT_EQ(*log, (std::vector<std::string>{"raised", "plain"}));

    // In a stack the places stay as written; only the order changes.
    auto tree = host.inspect(
        HStack(VerticalAlignment::center, 0, {box("a").frame(10, 10).zIndex(2), box("b").frame(10, 10)}),
        RenderOptions{.size = {100, 100}});
    auto boxes = tree.withKind("Color");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->identifier, "b");
    EXPECT_EQ(node(tree, "a").frame.minX(), 40);
}

// How much ink the text draws in a column band of the render, in points from the left.
double ink(const Bitmap& bitmap, int from, int to) {
    double sum = 0;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = from; x < to; ++x)
            sum += static_cast<double>(pixel(bitmap, x, y) >> 24);
    return sum;
}

TEST(LayoutRulesTests, TruncationModeCutsAtTheHeadMiddleOrTail) {
    HeadlessHost host;
    auto render = [&](TruncationMode mode) {
        return host.render(Text::verbatim("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW")
                               .font(Font::system(17))
                               .lineLimit(1)
                               .truncationMode(mode)
                               .frame(120, 30, Alignment::leading),
                           RenderOptions{.size = {120, 30}});
    };
    struct Case {
        TruncationMode mode;
        int sparse; // the band that holds the ellipsis: 0 head, 1 middle, 2 tail
    };
    for (Case c :
         {Case{TruncationMode::head, 0}, Case{TruncationMode::middle, 1}, Case{TruncationMode::tail, 2}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rendering rendering = render(c.mode);
        const LayoutNode& shown = *rendering.tree.withKind("Text").front();
        EXPECT_TRUE(shown.text->truncated);
        // The ellipsis is lighter than a run of W's of its width.
        int width = static_cast<int>(shown.frame.width());
        int ellipsis = 14;
        int starts[] = {0, width / 2 - ellipsis / 2, width - ellipsis};
        for (int band = 0; band < 3; ++band) {
            if (band == c.sparse)
                continue;
            EXPECT_LT(ink(rendering.bitmap, starts[c.sparse], starts[c.sparse] + ellipsis),
                      0.6 * ink(rendering.bitmap, starts[band], starts[band] + ellipsis))
                << "band " << band;
        }
    }
}

TEST(LayoutRulesTests, TextCaseAndMonospacedDigits) {
    FixedWidthTextMeasurer fixed;
    HeadlessHost fake(fixed);
    auto tree =
        fake.inspect(VStack({text("Total views").textCase(TextCase::uppercase).accessibilityIdentifier("up"),
                             text("Straße ÄÖ").textCase(TextCase::lowercase).accessibilityIdentifier("down"),
                             text("As Written").textCase(std::nullopt).accessibilityIdentifier("same")})
                         .textCase(TextCase::uppercase),
                     RenderOptions{.size = {300, 100}});
    EXPECT_EQ(node(tree, "up").text->text, "TOTAL VIEWS");
    EXPECT_EQ(node(tree, "down").text->text, "straße äö");
    EXPECT_EQ(node(tree, "same").text->text, "As Written");

    HeadlessHost host;
    auto width = [&](const std::string& digits, bool monospaced) {
        auto tree = host.inspect(Text::verbatim(digits)
                                     .font(Font::system(20))
                                     .monospacedDigit(monospaced)
                                     .accessibilityIdentifier("n"),
                                 RenderOptions{.size = {300, 100}});
        return node(tree, "n").frame.width();
    };
    EXPECT_NEAR(width("111111", true), width("888888", true), 1e-6);
    EXPECT_NE(width("111111", false), width("888888", false));
}

} // namespace
