// Scroll views driven through the host: wheel, touchpad and drag, clamping, clipping, indicators.
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr CGFloat rowHeight = 50;
constexpr int rowCount = 40; // 2000 points of content in a 300 point window

RenderOptions canvas(ColorScheme scheme = ColorScheme::light) {
    RenderOptions options;
    options.size = {300, 300};
    options.colorScheme = scheme;
    return options;
}

View rows(int count = rowCount) {
    std::vector<View> views;
    for (int i = 0; i < count; ++i)
        views.push_back(
            Text::verbatim("Row " + std::to_string(i)).frame({.maxWidth = infinity, .minHeight = rowHeight}));
    return VStack(HorizontalAlignment::leading, 0, views);
}

double attribute(UIDriver& driver, const std::string& name) {
    auto scrolls = driver.screen().withKind("ScrollView");
    if (scrolls.empty())
        throw std::runtime_error("no scroll view on screen");
    return std::stod(scrolls.front()->attribute(name));
}

TEST(ScrollTests, WheelAndTouchpadMoveTheContentWithinItsBounds) {
    struct Case {
        const char* name;
        std::vector<CGFloat> deltas;
        CGFloat offset;
    };
    const CGFloat end = rowHeight * rowCount - 300;
    for (const Case& c : std::vector<Case>{
             {"one step down", {120}, 120},
             {"down then back up", {120, -40}, 80},
             {"past the end stops at the end", {5000}, end},
             {"above the start stays at the start", {-30}, 0},
             {"back from the end", {5000, -100}, end - 100},
         }) {
        SCOPED_TRACE(c.name);
        UIDriver driver(ScrollView(rows()).accessibilityIdentifier("scroller"), canvas());
        CGFloat top = driver.screen().text("Row 0")->frame.minY();
        for (CGFloat delta : c.deltas)
            driver.scroll("scroller", {0, delta});
        EXPECT_DOUBLE_EQ(attribute(driver, "offsetY"), c.offset);
        // The content moves by the offset.
        const LayoutNode* first = driver.screen().text("Row 0");
        ASSERT_NE(first, nullptr);
        EXPECT_DOUBLE_EQ(first->frame.minY(), top - c.offset);
    }
}

TEST(ScrollTests, DraggingMovesTheContentWithTheFingerAndStopsAtTheEdges) {
    struct Case {
        const char* name;
        CGFloat startY, endY;
        CGFloat offset;
    };
    for (const Case& c : std::vector<Case>{
             {"finger up shows later rows", 250, 50, 200},
             {"finger down at the top does nothing", 50, 250, 0},
         }) {
        SCOPED_TRACE(c.name);
        UIDriver driver(ScrollView(rows()), canvas());
        driver.drag({150, c.startY}, {150, c.endY});
        EXPECT_DOUBLE_EQ(attribute(driver, "offsetY"), c.offset);
    }
    // Drags add up, from wherever the last one left the content.
    UIDriver driver(ScrollView(rows()), canvas());
    driver.drag({150, 250}, {150, 50});
    driver.drag({150, 250}, {150, 150});
    EXPECT_DOUBLE_EQ(attribute(driver, "offsetY"), 300);
    driver.drag({150, 50}, {150, 290});
    EXPECT_DOUBLE_EQ(attribute(driver, "offsetY"), 60);
}

TEST(ScrollTests, TheContentIsClippedToTheFrame) {
    UIDriver driver(ScrollView(rows()).frame(300, 200), canvas());
    driver.expect("Row 3");
    driver.expectNo("Row 4"); // laid out below the frame, hidden by the clip
    driver.scroll("Row 0", {0, 400});
    driver.expect("Row 8");
    driver.expectNo("Row 0");
    // The content stays tappable where it shows, and only there.
    EXPECT_THROW(driver.tap("Row 0"), DriverError);
}

TEST(ScrollTests, ButtonsInsideStillAnswerTaps) {
    auto taps = std::make_shared<int>(0);
    std::vector<View> views;
    for (int i = 0; i < rowCount; ++i)
        views.push_back(
            Button("Item " + std::to_string(i), [taps] { ++*taps; }).frame({.minHeight = rowHeight}));
    UIDriver driver(ScrollView(VStack(HorizontalAlignment::leading, 0, views)), canvas());
    driver.scroll("Item 0", {0, 500});
    driver.tap("Item 12");
    EXPECT_EQ(*taps, 1);
    EXPECT_DOUBLE_EQ(attribute(driver, "offsetY"), 500);
}

TEST(ScrollTests, HorizontalScrollingFollowsTheWidth) {
    std::vector<View> cells;
    for (int i = 0; i < 10; ++i)
        cells.push_back(Text::verbatim("Cell " + std::to_string(i)).frame(100, 40));
    UIDriver driver(ScrollView(HStack(VerticalAlignment::center, 0, cells), ScrollAxes::horizontal),
                    canvas());
    driver.scroll("Cell 0", {0, 300}); // a vertical wheel turn does not move a horizontal view
    EXPECT_DOUBLE_EQ(attribute(driver, "offsetX"), 0);
    driver.scroll("Cell 0", {250, 0});
    EXPECT_DOUBLE_EQ(attribute(driver, "offsetX"), 250);
    CGFloat strip = driver.find("Cell 3").frame.midY(); // the view is as high as its cells
    driver.drag({250, strip}, {50, strip});
    EXPECT_DOUBLE_EQ(attribute(driver, "offsetX"), 450);
    driver.scroll("Cell 5", {5000, 0});
    EXPECT_DOUBLE_EQ(attribute(driver, "offsetX"), 700);
    EXPECT_DOUBLE_EQ(attribute(driver, "contentWidth"), 1000);
}

TEST(ScrollTests, ContentIsProposedNoLengthAlongTheAxisAndTheFrameAcrossIt) {
    UIDriver driver(ScrollView(rows(3)), canvas());
    const LayoutNode* scroll = driver.screen().withKind("ScrollView").front();
    EXPECT_EQ(scroll->frame, (CGRect{{0, 0}, {300, 300}}));
    EXPECT_DOUBLE_EQ(attribute(driver, "contentHeight"), 3 * rowHeight);
    EXPECT_DOUBLE_EQ(driver.screen().text("Row 0")->frame.midY(), rowHeight / 2);
    // Short content does not scroll.
    driver.scroll("Row 0", {0, 100});
    EXPECT_DOUBLE_EQ(attribute(driver, "offsetY"), 0);
    EXPECT_EQ(driver.screen().find("verticalScrollIndicator"), nullptr);
}

TEST(ScrollTests, AScrollViewTakesTheOfferAlongItsAxisAndHugsItsContentAcrossIt) {
    std::vector<View> cells;
    for (int i = 0; i < 10; ++i)
        cells.push_back(Text::verbatim("Cell " + std::to_string(i)).frame(100, 40));
    View strip = HStack(VerticalAlignment::center, 0, cells);
    View narrow = View(Color::blue()).frame(120, 80);
    struct Case {
        const char* name;
        View view;
        CGSize size;
    };
    for (const Case& c : std::vector<Case>{
             {"horizontal: as high as its cells", ScrollView(strip, ScrollAxes::horizontal), {300, 40}},
             {"vertical: as wide as its content", ScrollView(narrow), {120, 300}},
             {"vertical, flexible content: the whole width",
              ScrollView(narrow.frame({.maxWidth = infinity})),
              {300, 300}},
             {"both axes: the whole offer", ScrollView(narrow, ScrollAxes::both), {300, 300}},
             {"ideal size: the content's", ScrollView(narrow).fixedSize(), {120, 80}},
         }) {
        SCOPED_TRACE(c.name);
        UIDriver driver(c.view, canvas());
        const LayoutNode* scroll = driver.screen().withKind("ScrollView").front();
        EXPECT_EQ(scroll->frame.size, c.size);
    }
}

TEST(ScrollTests, IndicatorsShowWhereTheVisiblePartLiesInTheSecondaryColour) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        UIDriver driver(ScrollView(rows()), canvas(scheme));
        const LayoutNode* bar = driver.screen().find("verticalScrollIndicator");
        ASSERT_NE(bar, nullptr);
        EXPECT_DOUBLE_EQ(bar->frame.width(), scrollIndicatorThickness);
        EXPECT_DOUBLE_EQ(bar->frame.maxX(), 300 - scrollIndicatorInset);
        EXPECT_DOUBLE_EQ(bar->frame.minY(), scrollIndicatorInset);
        ASSERT_TRUE(bar->fill);
        EXPECT_EQ(*bar->fill, UIColor::secondaryLabel().resolved(scheme));
        // At the end the bar reaches the bottom.
        driver.scroll("Row 1", {0, 5000});
        bar = driver.screen().find("verticalScrollIndicator");
        EXPECT_DOUBLE_EQ(bar->frame.maxY(), 300 - scrollIndicatorInset);
    }
    UIDriver hidden(ScrollView(rows(), ScrollAxes::vertical, false), canvas());
    EXPECT_EQ(hidden.screen().find("verticalScrollIndicator"), nullptr);
}

TEST(ScrollTests, ADisabledScrollViewIgnoresInput) {
    UIDriver driver(ScrollView(rows()).disabled(), canvas());
    driver.scroll("Row 1", {0, 200});
    driver.drag({150, 250}, {150, 50});
    EXPECT_DOUBLE_EQ(attribute(driver, "offsetY"), 0);
}

} // namespace
