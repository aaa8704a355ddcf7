// Pushing and popping screens, the bar's titles and items, through the interactive host.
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

// A pushed screen with state of its own, a link further and a button that dismisses it.
struct Detail {
    std::string name;
    View body(const EnvironmentValues& environment) const {
        auto dismiss = environment.dismiss;
        return VStack({View(Counter{name}),
                       View(NavigationLink(Text::verbatim("Deeper").navigationTitle("Deep"),
                                           Text::verbatim("Go deeper"))),
                       View(Button("Done",
                                   [dismiss] {
                                       if (dismiss)
                                           dismiss();
                                   }))})
            .navigationTitle(name);
    }
};

View rootScreen() {
    return NavigationStack(
        VStack({View(NavigationLink(Detail{"Detail"}, Text::verbatim("Open detail"))), View(Counter{"root"})})
            .navigationTitle("Channels"));
}

class NavigationTests : public ::testing::Test {
protected:
    void SetUp() override { Appearance::reset(); }
    void TearDown() override { Appearance::reset(); }
};

TEST_F(NavigationTests, LinkTapPushesAndBackButtonPops) {
    UIDriver driver(rootScreen(), phone());
    driver.expectNo("Back");
    driver.tap("Open detail");
    driver.expect("Detail 0");
    driver.expectNo("Open detail");
    // The back button shows the previous screen's title.
    driver.expect("Channels");
    EXPECT_EQ(driver.find("Back").frame.minX(), 16);
    EXPECT_LT(driver.find("Back").frame.maxY(), 44);
    driver.tap("Back");
    driver.expect("Open detail");
    driver.expectNo("Detail 0");
}

TEST_F(NavigationTests, BackButtonSaysBackWhenThePreviousScreenHasNoTitle) {
    UIDriver driver(NavigationStack(NavigationLink(Text::verbatim("Pushed"), Text::verbatim("Open"))),
                    phone());
    // Without a title the bar keeps no room for a large one.
    EXPECT_EQ(driver.find("navigationBar").frame.height(), 44);
    driver.tap("Open");
    driver.expect("Pushed");
    EXPECT_NE(driver.find("Back").text, std::nullopt);
    driver.tap("Back");
    driver.expect("Open");
}

TEST_F(NavigationTests, DismissInsideAPushedScreenPopsIt) {
    UIDriver driver(rootScreen(), phone());
    driver.tap("Open detail");
    driver.tap("Go deeper");
    driver.expect("Deeper");
    driver.tap("Back");
    driver.tap("Done");
    driver.expect("Open detail");
}

TEST_F(NavigationTests, PushedScreensKeepTheirStateWhileOnTheStackAndLoseItWhenPopped) {
    UIDriver driver(rootScreen(), phone());
    driver.tap("root 0");
    driver.tap("Open detail");
    driver.tap("Detail 0");
    driver.tap("Detail 1");
    driver.tap("Go deeper");
    driver.tap("Back"); // the covered screen comes back as it was
    driver.expect("Detail 2");
    driver.tap("Back");
    driver.expect("root 1"); // and so does the first one
    driver.tap("Open detail");
    driver.expect("Detail 0"); // a new push is a new screen
}

TEST_F(NavigationTests, CoveredScreensDisappearAndAppearAgain) {
    auto log = std::make_shared<std::vector<std::string>>();
    View root = NavigationStack(NavigationLink(Text::verbatim("Top"), Text::verbatim("Open"))
                                    .onAppear([log] { log->push_back("appear"); })
                                    .onDisappear([log] { log->push_back("disappear"); }));
    UIDriver driver(root, phone());
    driver.tap("Open");
    EXPECT_EQ(*log, (std::vector<std::string>{"appear", "disappear"}));
    driver.tap("Back");
    driver.expect("Open");
    EXPECT_EQ(*log, (std::vector<std::string>{"appear", "disappear", "appear"}));
}

// A list of links bound to one selection, and what the selection is, shown on the first screen.
struct Picker {
    View body(ViewContext& context) const {
        auto selection = context.state("selection", std::optional<int>());
        auto binding = selection.binding();
        std::vector<View> rows;
        for (int tag : {1, 2}) {
            View destination = VStack({View(Text::verbatim("Item " + std::to_string(tag))),
                                       View(Button("Clear", [binding] { binding.set(std::nullopt); })),
                                       View(Button("Pick 1", [binding] { binding.set(1); }))})
                                   .navigationTitle("Item");
            rows.push_back(
                NavigationLink(tag, binding, destination, Text::verbatim("Row " + std::to_string(tag))));
        }
        rows.push_back(
            Text::verbatim(*selection ? "selected " + std::to_string(**selection) : "selected none"));
        rows.push_back(Button("Pick 2", [selection] { selection.set(2); }));
        return NavigationStack(VStack(rows).navigationTitle("Rows"));
    }
};

TEST_F(NavigationTests, SelectionPushesItsLinkAndPoppingClearsIt) {
    struct Case {
        const char* name;
        std::function<void(UIDriver&)> push;
        const char* shown;
    };
    std::vector<Case> cases{
        {"tapping a row", [](UIDriver& driver) { driver.tap("Row 1"); }, "Item 1"},
        {"setting the selection", [](UIDriver& driver) { driver.tap("Pick 2"); }, "Item 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIDriver driver(View(Picker{}), phone());
        c.push(driver);
        driver.expect(c.shown);
        driver.expect("Rows"); // the back button
        driver.tap("Back");
        driver.expect("selected none");
        driver.expectNo(c.shown);
    }
}

TEST_F(NavigationTests, ChangingTheSelectionWhilePushedPopsOrSwitchesTheScreen) {
    UIDriver driver(View(Picker{}), phone());
    driver.tap("Pick 2");
    driver.tap("Pick 1"); // from inside item 2's screen
    driver.expect("Item 1");
    driver.expectNo("Item 2");
    driver.tap("Clear");
    driver.expect("selected none");
    driver.expect("Row 1");
}

TEST_F(NavigationTests, TitlesInlineAndLarge) {
    struct Case {
        NavigationBarTitleDisplayMode mode;
        CGFloat fontSize;
        Font::Weight weight;
        CGFloat barHeight;
        bool centred;
    };
    for (const auto& c : std::vector<Case>{
             {NavigationBarTitleDisplayMode::inline_, 17, Font::Weight::semibold, 44, true},
             {NavigationBarTitleDisplayMode::large, 34, Font::Weight::bold, 96, false},
             {NavigationBarTitleDisplayMode::automatic, 34, Font::Weight::bold, 96, false},
         }) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        UIDriver driver(
            NavigationStack(
                Text::verbatim("Content").navigationTitle("Title").navigationBarTitleDisplayMode(c.mode)),
            phone());
        const LayoutNode& title = driver.find("Title");
        ASSERT_TRUE(title.text);
        EXPECT_EQ(title.text->font.size, c.fontSize);
        EXPECT_EQ(title.text->font.weight, Font::numericWeight(c.weight));
        EXPECT_EQ(driver.find("navigationBar").frame.height(), c.barHeight);
        if (c.centred) {
            EXPECT_NEAR(title.frame.midX(), 195, 1);
        } else {
            EXPECT_EQ(title.frame.minX(), 16);
            EXPECT_GE(title.frame.minY(), 44); // under the bar's row of items
        }
        // The content lies below the bar.
        EXPECT_GE(driver.find("Content").frame.minY(), c.barHeight);
    }
}

// The inline bar ends in a hairline; a large title at rest sits on the screen without one.
TEST_F(NavigationTests, OnlyTheInlineBarDrawsAHairline) {
    for (auto mode : {NavigationBarTitleDisplayMode::inline_, NavigationBarTitleDisplayMode::large})
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            bool inline_ = mode == NavigationBarTitleDisplayMode::inline_;
            SCOPED_TRACE(std::string(inline_ ? "inline" : "large") +
                         (scheme == ColorScheme::dark ? " dark" : " light"));
            UIDriver driver(
                NavigationStack(
                    Text::verbatim("Content").navigationTitle("Title").navigationBarTitleDisplayMode(mode)),
                phone(scheme));
            const LayoutNode* bar = driver.screen().find("navigationBar");
            ASSERT_NE(bar, nullptr);
            int hairlines = 0;
            for (const LayoutNode* node : driver.screen().descendants(*bar))
                if (node->fill == UIColor::separator().resolved(scheme) &&
                    node->frame.height() == Metrics::separatorThickness &&
                    node->frame.maxY() == bar->frame.maxY())
                    ++hairlines;
            EXPECT_EQ(hairlines, inline_ ? 1 : 0);
        }
}

TEST_F(NavigationTests, PushedScreensTakeThePreviousScreensTitleModeUnlessTheyChoose) {
    View root = NavigationStack(
        VStack(
            {View(NavigationLink(Text::verbatim("A").navigationTitle("Plain"), Text::verbatim("Open plain"))),
             View(NavigationLink(Text::verbatim("B").navigationTitle("Small").navigationBarTitleDisplayMode(
                                     NavigationBarTitleDisplayMode::inline_),
                                 Text::verbatim("Open small")))})
            .navigationTitle("Start"));
    UIDriver driver(root, phone());
    driver.tap("Open plain");
    EXPECT_EQ(driver.find("Plain").text->font.size, 34);
    driver.tap("Back");
    driver.tap("Open small");
    EXPECT_EQ(driver.find("Small").text->font.size, 17);
}

struct ToolbarScreen {
    View body(ViewContext& context) const {
        auto taps = context.state("taps", 0);
        return NavigationStack(Text::verbatim("added " + std::to_string(*taps))
                                   .navigationTitle("Bar")
                                   .navigationBarTitleDisplayMode(NavigationBarTitleDisplayMode::inline_)
                                   .toolbar({ToolbarItem(ToolbarItemPlacement::navigationBarLeading,
                                                         Button("Cancel", [taps] { taps.set(-1); })),
                                             ToolbarItem(ToolbarItemPlacement::navigationBarTrailing,
                                                         Button("Add", [taps] { taps.set(*taps + 1); }))}));
    }
};

TEST_F(NavigationTests, ToolbarItemsSitAtTheirEndsOfTheBarAndAnswerTaps) {
    UIDriver driver(View(ToolbarScreen{}), phone());
    const LayoutNode& cancel = driver.find("Cancel");
    EXPECT_EQ(cancel.frame.minX(), 16);
    EXPECT_LT(cancel.frame.maxY(), 44);
    const LayoutNode& add = driver.find("Add");
    EXPECT_EQ(add.frame.maxX(), 390 - 16);
    EXPECT_LT(add.frame.maxY(), 44);
    driver.tap("Add");
    driver.tap("Add");
    driver.expect("added 2");
    driver.tap("Cancel");
    driver.expect("added -1");
}

// The colour of a node's fill among the bar's own layers, by its frame.
std::optional<RGBA> barFill(UIDriver& driver) {
    const LayoutTree& tree = driver.screen();
    const LayoutNode* bar = tree.find("navigationBar");
    if (!bar)
        return std::nullopt;
    for (const LayoutNode* node : tree.descendants(*bar))
        if (node->kind == "Color" && node->frame == bar->frame)
            return node->fill;
    return std::nullopt;
}

TEST_F(NavigationTests, TheBarFollowsTheAppearanceInLightAndDark) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        Appearance::reset();
        {
            UIDriver driver(NavigationStack(Text::verbatim("x").navigationTitle("Plain")), phone(scheme));
            EXPECT_EQ(driver.find("Plain").foreground, UIColor::label().resolved(scheme));
        }
        NavigationBarAppearance::shared().barTintColor = UIColor::systemGray6();
        NavigationBarAppearance::shared().largeTitleTextColor = UIColor::systemRed();
        UIDriver driver(NavigationStack(Text::verbatim("x").navigationTitle("Tinted")), phone(scheme));
        EXPECT_EQ(driver.find("Tinted").foreground, UIColor::systemRed().resolved(scheme));
        EXPECT_EQ(barFill(driver), UIColor::systemGray6().resolved(scheme));
    }
}

// At rest a large title's bar is clear and a screen's background that ignores the safe area reaches
// up under it to the top of the screen; an inline bar keeps its fill.
TEST_F(NavigationTests, ALargeTitleBarIsClearOverTheScreensBackground) {
    Appearance::reset();
    for (auto mode : {NavigationBarTitleDisplayMode::large, NavigationBarTitleDisplayMode::inline_}) {
        bool large = mode == NavigationBarTitleDisplayMode::large;
        SCOPED_TRACE(large ? "large" : "inline");
        View screen =
            ZStack({View(Color(UIColor::systemGray6())).accessibilityIdentifier("backdrop").ignoresSafeArea(),
                    View(Text::verbatim("content"))})
                .navigationTitle("Title")
                .navigationBarTitleDisplayMode(mode);
        UIDriver driver(NavigationStack(screen), phone());
        const LayoutNode* bar = driver.screen().find("navigationBar");
        const LayoutNode* backdrop = driver.screen().find("backdrop");
        ASSERT_TRUE(bar && backdrop);
        EXPECT_EQ(barFill(driver).has_value(), !large);
        if (large)
            EXPECT_EQ(backdrop->frame.minY(), 0);
        else
            EXPECT_GE(backdrop->frame.minY(), bar->frame.maxY() - 0.5);
    }
}

TEST_F(NavigationTests, LinksInListRowsDrawTheChevronAndAreMarked) {
    for (bool inList : {false, true}) {
        SCOPED_TRACE(inList);
        UIDriver driver(NavigationStack(NavigationLink(Text::verbatim("Next"), Text::verbatim("Row"))
                                            .environment(&EnvironmentValues::showsNavigationChevron, inList)),
                        phone());
        const LayoutTree& tree = driver.screen();
        auto links = tree.withKind("NavigationLink");
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links.front()->attribute("navigationLink"), "true");
        bool chevron = false;
        for (const auto& node : tree.nodes)
            chevron = chevron || node.symbolName == std::optional<std::string>("chevron.right");
        EXPECT_EQ(chevron, inList);
        driver.tap("Row");
        driver.expect("Next");
    }
}

TEST_F(NavigationTests, ALinkOutsideAStackShowsItsLabelAndDoesNothing) {
    UIDriver driver(NavigationLink(Text::verbatim("Nowhere"), Text::verbatim("Open")), phone());
    driver.tap("Open");
    driver.expect("Open");
    driver.expectNo("Nowhere");
}

} // namespace
