// Grid columns and geometry readers: how they share out the space they are offered.
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

RenderOptions canvas(CGSize size = {320, 600}) {
    RenderOptions options;
    options.size = size;
    return options;
}

TEST(GridTests, ColumnsShareTheWidthByKind) {
    struct Case {
        const char* name;
        std::vector<GridItem> columns;
        CGFloat width;
        std::vector<CGFloat> widths;
    };
    const GridItem adaptive = GridItem::adaptive(100);
    for (const Case& c : std::vector<Case>{
             {"adaptive, room for two", {adaptive}, 300, {146, 146}},
             {"adaptive, room for three",
              {adaptive},
              320,
              {101.33333333333333, 101.33333333333333, 101.33333333333333}},
             {"adaptive, exactly one", {adaptive}, 100, {100}},
             {"adaptive, narrower than one keeps one at its minimum", {adaptive}, 60, {100}},
             {"adaptive, a wide phone", {adaptive}, 430, {101.5, 101.5, 101.5, 101.5}},
             {"adaptive with no gaps", {GridItem::adaptive(80, infinity, 0)}, 400, {80, 80, 80, 80, 80}},
             {"adaptive capped at its maximum", {GridItem::adaptive(100, 120)}, 300, {120, 120}},
             {"three flexible",
              {GridItem::flexible(), GridItem::flexible(), GridItem::flexible()},
              316,
              {100, 100, 100}},
             {"fixed and flexible", {GridItem::fixed(50), GridItem::flexible()}, 200, {50, 142}},
             {"flexible kept to its minimum",
              {GridItem::flexible(150), GridItem::flexible(150)},
              200,
              {150, 150}},
             {"flexible kept to its maximum",
              {GridItem::flexible(10, 60), GridItem::fixed(40)},
              300,
              {60, 40}},
         }) {
        SCOPED_TRACE(c.name);
        auto widths = gridColumnWidths(c.columns, c.width);
        ASSERT_EQ(widths.size(), c.widths.size());
        for (std::size_t i = 0; i < widths.size(); ++i)
            EXPECT_NEAR(widths[i], c.widths[i], 1e-9);
    }
}

std::vector<View> cells(int count) {
    std::vector<View> views;
    for (int i = 0; i < count; ++i)
        views.push_back(
            Text::verbatim("Cell " + std::to_string(i)).frame({.height = 40, .maxWidth = infinity}));
    return views;
}

TEST(GridTests, CellsFillTheRowsColumnByColumn) {
    struct Case {
        CGFloat width;
        std::size_t columns;
    };
    for (const Case& c : std::vector<Case>{{200, 1}, {216, 2}, {320, 3}, {430, 4}}) {
        SCOPED_TRACE(c.width);
        UIDriver driver(
            LazyVGrid({GridItem::adaptive(100)}, cells(7), 12)
                .frame({.width = c.width})
                .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading}),
            canvas({c.width, 600}));
        const LayoutNode* grid = driver.screen().withKind("LazyVGrid").front();
        EXPECT_EQ(grid->attribute("columns"), std::to_string(c.columns));
        std::size_t rows = (7 + c.columns - 1) / c.columns;
        EXPECT_DOUBLE_EQ(grid->frame.height(), rows * 40 + (rows - 1) * 12.0);
        // The cell after a full row starts the next row at the leading edge.
        const LayoutNode& next = driver.find("Cell " + std::to_string(c.columns));
        const LayoutNode& first = driver.find("Cell 0");
        EXPECT_DOUBLE_EQ(next.frame.minY() - first.frame.minY(), 52);
        EXPECT_DOUBLE_EQ(next.frame.midX(), first.frame.midX());
    }
}

TEST(GeometryReaderTests, ContentIsBuiltFromTheSpaceTheReaderIsGiven) {
    struct Case {
        const char* name;
        View view;
        CGSize size;
    };
    auto reader = [] {
        return GeometryReader([](const GeometryProxy& proxy) -> View {
                   return Text::verbatim(formatNumber(proxy.size.width) + "x" +
                                         formatNumber(proxy.size.height));
               })
            .accessibilityIdentifier("reader");
    };
    for (const Case& c : std::vector<Case>{
             {"the whole canvas", reader(), {320, 600}},
             {"a fixed frame", reader().frame(200, 120), {200, 120}},
             {"beside fixed content in a stack",
              VStack(HorizontalAlignment::leading, 0,
                     {View(Color::white()).frame({.height = 100}), reader()}),
              {320, 500}},
             {"an ideal size where nothing is proposed", reader().fixedSize(), {10, 10}},
         }) {
        SCOPED_TRACE(c.name);
        UIDriver driver(c.view, canvas());
        const LayoutNode* node = driver.screen().find("reader");
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->frame.size, c.size);
        std::string shown = formatNumber(c.size.width) + "x" + formatNumber(c.size.height);
        const LayoutNode& text = driver.find(shown);
        EXPECT_EQ(text.frame.origin, node->frame.origin) << "at the top-leading corner";
    }
}

struct ReaderCounter {
    View body(ViewContext& context) const {
        auto count = context.state("count", 0);
        return Button("count " + std::to_string(*count), [count] { count.set(*count + 1); });
    }
};

TEST(GeometryReaderTests, ContentKeepsItsStateAcrossPasses) {
    UIDriver driver(GeometryReader([](const GeometryProxy&) -> View { return ReaderCounter{}; }), canvas());
    driver.tap("count 0");
    driver.tap("count 1");
    driver.expect("count 2");
    driver.host().setSize({300, 300}); // a new size builds the content again, with the same state
    driver.settle();
    driver.expect("count 2");
}

} // namespace
