// The tab bar and the pager, through the interactive host.
#include "platform/ui/Appearance.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

RenderOptions phone(ColorScheme scheme = ColorScheme::light) {
    RenderOptions options;
    options.size = {390, 700};
    options.colorScheme = scheme;
    return options;
}

struct Counter {
    std::string name;
    View body(ViewContext& context) const {
        auto count = context.state("count", 0);
        return Button(name + " " + std::to_string(*count), [count] { count.set(*count + 1); });
    }
};

struct Tabs {
    std::shared_ptr<int> homeAppearances;
    View body(ViewContext& context) const {
        auto current = context.state("current", 0);
        auto appearances = homeAppearances;
        return VStack(
            HorizontalAlignment::center, 0,
            {View(Text::verbatim("tab " + std::to_string(*current))),
             View(TabView(current.binding(),
                          {View(Counter{"home"})
                               .onAppear([appearances] { ++*appearances; })
                               .tabItem("Home", "house.fill")
                               .tag(0),
                           View(VStack({View(Counter{"wish"}),
                                        View(Button("Show settings", [current] { current.set(2); }))}))
                               .tabItem("Wishlist", "lightbulb.fill")
                               .tag(1),
                           View(Text::verbatim("Settings screen")).tabItem("Settings", "gear").tag(2)}))});
    }
};

class TabViewTests : public ::testing::Test {
protected:
    void SetUp() override { Appearance::reset(); }
    void TearDown() override { Appearance::reset(); }
};

TEST_F(TabViewTests, SwitchingTabsKeepsEachTabsStateAndShowsItAgain) {
    auto appearances = std::make_shared<int>(0);
    UIDriver driver(View(Tabs{appearances}), phone());
    driver.tap("home 0");
    driver.tap("home 1");
    driver.tap("Wishlist");
    driver.expect("tab 1");
    driver.expectNo("home 2");
    driver.tap("wish 0");
    driver.tap("Home");
    driver.expect("home 2");
    driver.tap("Wishlist");
    driver.expect("wish 1");
    // The home tab disappeared while another was shown and appeared again.
    driver.tap("Home");
    EXPECT_EQ(*appearances, 3);
}

TEST_F(TabViewTests, TheSelectionBindingChoosesTheTab) {
    auto appearances = std::make_shared<int>(0);
    UIDriver driver(View(Tabs{appearances}), phone());
    driver.tap("Wishlist");
    driver.tap("Show settings");
    driver.expect("tab 2");
    driver.expect("Settings screen");
}

TEST_F(TabViewTests, TheBarSitsAtTheBottomWithTheSelectedItemTinted) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        auto appearances = std::make_shared<int>(0);
        UIDriver driver(View(Tabs{appearances}), phone(scheme));
        // A copy: the tree is rebuilt by the taps below.
        CGRect bar = driver.find("tabBar").frame;
        EXPECT_EQ(bar.maxY(), 700);
        EXPECT_EQ(bar.height(), Metrics::tabBarHeightWithHomeIndicator);
        RGBA accent = assetColor("AccentColor").value_or(UIColor::systemBlue()).resolved(scheme);
        EXPECT_EQ(driver.find("Home").foreground, accent);
        EXPECT_EQ(driver.find("Settings").foreground, UIColor::systemGray().resolved(scheme));
        EXPECT_EQ(driver.find("Home").text->font.size, 10);
        EXPECT_EQ(driver.find("Home").text->font.weight, Font::numericWeight(Font::Weight::medium));
        driver.tap("Settings");
        EXPECT_EQ(driver.find("Settings").foreground, accent);
        EXPECT_EQ(driver.find("Home").foreground, UIColor::systemGray().resolved(scheme));
        // The content lies above the bar.
        EXPECT_LE(driver.find("Settings screen").frame.maxY(), bar.minY());
    }
}

TEST_F(TabViewTests, WithoutABindingTheTabViewKeepsItsOwnSelection) {
    UIDriver driver(TabView({View(Text::verbatim("First")).tabItem("One", "house.fill"),
                             View(Text::verbatim("Second")).tabItem("Two", "gear")}),
                    phone());
    driver.expect("First");
    driver.tap("Two");
    driver.expect("Second");
    driver.expectNo("First");
}

struct Pager {
    TabViewStyle::IndexDisplayMode dots;
    View body(ViewContext& context) const {
        auto page = context.state("page", std::string("a"));
        std::vector<View> pages;
        for (const char* name : {"a", "b", "c"})
            pages.push_back(View(Text::verbatim(std::string("Page ") + name)
                                     .frame({.maxWidth = infinity, .maxHeight = infinity}))
                                .tag(name));
        return VStack(HorizontalAlignment::center, 0,
                      {View(Text::verbatim("on " + *page)),
                       View(TabView(page.binding(), pages).tabViewStyle(TabViewStyle::page(dots)))});
    }
};

TEST_F(TabViewTests, SwipingThePagerTurnsPagesAndSetsTheSelection) {
    struct Step {
        UIDriver::Direction direction;
        CGFloat distance;
        const char* expected;
    };
    UIDriver driver(View(Pager{TabViewStyle::IndexDisplayMode::always}), phone());
    for (const auto& step : std::vector<Step>{
             {UIDriver::Direction::right, 200, "on a"}, // nothing before the first page
             {UIDriver::Direction::left, 200, "on b"},
             {UIDriver::Direction::left, 200, "on c"},
             {UIDriver::Direction::left, 200, "on c"}, // nothing after the last
             {UIDriver::Direction::right, 200, "on b"},
             {UIDriver::Direction::up, 200, "on b"}, // not a horizontal swipe
         }) {
        const LayoutNode* page = nullptr;
        for (const char* name : {"Page a", "Page b", "Page c"})
            if (!page)
                page = driver.lookup(name);
        ASSERT_NE(page, nullptr);
        driver.swipe(step.direction, page->text->text, step.distance);
        driver.expect(step.expected);
        std::string expectedPage = std::string("Page ") + std::string(step.expected).substr(3);
        driver.expect(expectedPage);
    }
}

TEST_F(TabViewTests, AShortSlowDragDoesNotTurnThePage) {
    UIDriver driver(View(Pager{TabViewStyle::IndexDisplayMode::always}), phone());
    driver.drag("Page a", {-30, 0}, 30);
    driver.expect("on a");
}

TEST_F(TabViewTests, PageDotsShowTheCurrentPageUnlessHidden) {
    struct Case {
        TabViewStyle::IndexDisplayMode mode;
        bool shown;
    };
    for (const auto& c : std::vector<Case>{{TabViewStyle::IndexDisplayMode::always, true},
                                           {TabViewStyle::IndexDisplayMode::automatic, true},
                                           {TabViewStyle::IndexDisplayMode::never, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        UIDriver driver(View(Pager{c.mode}), phone());
        EXPECT_EQ(driver.shows("page 1 of 3"), c.shown);
        if (c.shown) {
            driver.swipe(UIDriver::Direction::left, "Page a");
            driver.expect("page 2 of 3");
        }
    }
}

TEST_F(TabViewTests, PageDotsFollowTheAppearanceInLightAndDark) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        PageControlAppearance::shared().currentPageIndicatorTintColor = UIColor::systemRed();
        PageControlAppearance::shared().pageIndicatorTintColor = UIColor::systemGray();
        UIDriver driver(View(Pager{TabViewStyle::IndexDisplayMode::always}), phone(scheme));
        driver.swipe(UIDriver::Direction::left, "Page a");
        const LayoutTree& tree = driver.screen();
        std::vector<std::optional<RGBA>> fills;
        for (const auto& node : tree.nodes)
            if (node.shapeName == std::optional<std::string>("Circle"))
                fills.push_back(node.fill);
        RGBA red = UIColor::systemRed().resolved(scheme), gray = UIColor::systemGray().resolved(scheme);
        EXPECT_EQ(fills, (std::vector<std::optional<RGBA>>{gray, red, gray}));
        const LayoutNode& dot = driver.find("currentPageDot");
        EXPECT_EQ(dot.frame.width(), Metrics::pageIndicatorDiameter);
        Appearance::reset();
    }
}

} // namespace
