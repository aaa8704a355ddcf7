// Lists and forms through the host: the inset grouped look, sections, swipe to delete.
#include "platform/ui/Metrics.h"
#include "platform/ui/Views.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/UIDriver.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr CGFloat width = 390;

RenderOptions phone(ColorScheme scheme = ColorScheme::light) {
    RenderOptions options;
    options.size = {width, 700};
    options.colorScheme = scheme;
    return options;
}

using Deleted = std::shared_ptr<std::vector<std::size_t>>;

// A list of names the user can delete from, as a screen would hold it.
struct Names {
    std::vector<std::string> initial;
    Deleted deleted;
    View body(ViewContext& context) const {
        auto names = context.state("names", initial);
        auto log = deleted;
        return List({View(ForEach(
                              *names, [](const std::string& name) { return name; },
                              [](const std::string& name) { return Text::verbatim(name); })
                              .onDelete([names, log](const std::vector<std::size_t>& indices) {
                                  for (std::size_t index : indices)
                                      log->push_back(index);
                                  names.update([&](auto& list) {
                                      for (auto it = indices.rbegin(); it != indices.rend(); ++it)
                                          list.erase(list.begin() + static_cast<std::ptrdiff_t>(*it));
                                  });
                              }))});
    }
};

std::vector<std::string> manyNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("Name " + std::to_string(i));
    return names;
}

TEST(ListTests, SwipingARowLeftShowsDeleteAndTappingItDeletesThatRow) {
    auto deleted = std::make_shared<std::vector<std::size_t>>();
    UIDriver driver(Names{{"Alpha", "Bravo", "Charlie"}, deleted}, phone());
    driver.expectNo("Delete");
    driver.swipe(UIDriver::Direction::left, "Bravo", 100);
    driver.expect("Delete");
    EXPECT_TRUE(deleted->empty()); // showing the button deletes nothing yet
    const LayoutNode& button = driver.find("Delete");
    EXPECT_EQ(driver.screen().text("Bravo")->frame.midY(), button.frame.midY()) << "on the swiped row";
    driver.tap("Delete");
    EXPECT_EQ(*deleted, (std::vector<std::size_t>{1}));
    driver.expectNo("Bravo");
    driver.expect("Alpha");
    driver.expect("Charlie");
    driver.expectNo("Delete");
}

TEST(ListTests, AFullSwipeDeletesAndAShortOneSnapsBack) {
    struct Case {
        const char* name;
        CGFloat distance;
        std::vector<std::size_t> deleted;
        bool buttonShows;
    };
    for (const Case& c : std::vector<Case>{
             {"a nudge snaps back", 30, {}, false},
             {"past half the button shows it", 100, {}, true},
             {"across most of the row deletes", 320, {2}, false},
         }) {
        SCOPED_TRACE(c.name);
        auto deleted = std::make_shared<std::vector<std::size_t>>();
        UIDriver driver(Names{{"Alpha", "Bravo", "Charlie"}, deleted}, phone());
        driver.swipe(UIDriver::Direction::left, "Charlie", c.distance);
        EXPECT_EQ(*deleted, c.deleted);
        EXPECT_EQ(driver.shows("Delete"), c.buttonShows);
        // An open row's short text slides out of sight; the row stays.
        EXPECT_EQ(driver.screen().text("Charlie") != nullptr, c.deleted.empty());
    }
}

TEST(ListTests, ATapOnAnOpenRowClosesIt) {
    auto deleted = std::make_shared<std::vector<std::size_t>>();
    UIDriver driver(Names{{"Alpha Centauri Observatory Channel", "Bravo"}, deleted}, phone());
    driver.swipe(UIDriver::Direction::left, "Alpha Centauri Observatory Channel", 100);
    driver.expect("Delete");
    driver.tap("Alpha Centauri Observatory Channel");
    driver.expectNo("Delete");
    EXPECT_TRUE(deleted->empty());
}

TEST(ListTests, ASwipedRowStaysInsideItsSectionsRoundedCard) {
    for (const char* swiped : {"Alpha Garden", "Bravo Kitchen"}) {
        SCOPED_TRACE(swiped);
        UIDriver driver(
            Names{{"Alpha Garden", "Bravo Kitchen", "Charlie"}, std::make_shared<std::vector<std::size_t>>()},
            phone());
        driver.swipe(UIDriver::Direction::left, swiped, 100);
        driver.expect("Delete");
        CGRect row = driver.screen().text(swiped)->frame;
        Bitmap pixels = driver.snapshot();
        Pixel margin = pixelAt(pixels, 2, 2);
        // The card's rounded corner cuts the Delete button of the first row.
        CGFloat corner = width - Metrics::insetGroupMargin - 1;
        EXPECT_EQ(pixelAt(pixels, static_cast<int>(corner),
                          static_cast<int>(driver.find("listGroup.0").frame.minY())),
                  margin);
        int drawnInMargin = 0;
        for (int y = static_cast<int>(row.minY()); y < static_cast<int>(row.maxY()); ++y)
            for (int x = 0; x < static_cast<int>(Metrics::insetGroupMargin); ++x)
                drawnInMargin += pixelAt(pixels, x, y) != margin;
        EXPECT_EQ(drawnInMargin, 0) << "the text slid out of the card";
    }
}

TEST(ListTests, AVerticalDragOnARowScrollsTheListInsteadOfSwiping) {
    auto deleted = std::make_shared<std::vector<std::size_t>>();
    UIDriver driver(Names{manyNames(40), deleted}, phone());
    CGFloat before = driver.find("Name 5").frame.minY();
    driver.swipe(UIDriver::Direction::up, "Name 5", 200);
    EXPECT_DOUBLE_EQ(driver.find("Name 5").frame.minY(), before - 200);
    driver.expectNo("Delete");
    EXPECT_TRUE(deleted->empty());
    // Rows further down are deleted by their own index.
    driver.swipe(UIDriver::Direction::left, "Name 12", 100);
    driver.tap("Delete");
    EXPECT_EQ(*deleted, (std::vector<std::size_t>{12}));
    driver.expectNo("Name 12");
}

View groupedList() {
    return List(
        {View(Section({Text::verbatim("One"), Text::verbatim("Two"), Text::verbatim("Three")},
                      {.header = Text::verbatim("Channels"), .footer = Text::verbatim("Shown in widgets.")})),
         View(Section({Text::verbatim("Four")}))});
}

TEST(ListTests, InsetGroupedSectionsSitInRoundedCardsWithTheirMargins) {
    UIDriver driver(groupedList(), phone());
    const LayoutTree& tree = driver.screen();
    const LayoutNode* group = tree.find("listGroup.0");
    ASSERT_NE(group, nullptr);
    EXPECT_DOUBLE_EQ(group->frame.minX(), Metrics::insetGroupMargin);
    EXPECT_DOUBLE_EQ(group->frame.width(), width - 2 * Metrics::insetGroupMargin);
    EXPECT_EQ(group->attribute("clipShape"), "RoundedRectangle");
    ASSERT_TRUE(group->effects && group->effects->clip);
    // A 10 point corner: the card's corner point lies outside the clip, a point 10 in lies inside.
    CGPoint corner{group->frame.minX() + 0.5, group->frame.minY() + 0.5};
    EXPECT_FALSE(group->effects->clip->contains(corner));
    EXPECT_TRUE(group->effects->clip->contains({group->frame.minX() + 10, group->frame.minY() + 0.5}));

    // Rows: text 16 in from the card, at least 44 high, one after the other.
    std::vector<std::string> names{"One", "Two", "Three"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const LayoutNode& text = driver.find(names[i]);
        EXPECT_DOUBLE_EQ(text.frame.minX(), Metrics::insetGroupMargin + Metrics::rowContentInset);
        if (i + 1 < names.size()) {
            CGFloat step = driver.find(names[i + 1]).frame.minY() - text.frame.minY();
            EXPECT_GE(step, Metrics::minimumRowHeight);
        }
    }
    EXPECT_DOUBLE_EQ(driver.find("One").frame.minY() - group->frame.minY(),
                     (Metrics::minimumRowHeight - driver.find("One").frame.height()) / 2);

    // Separators between the rows, not after the last, inset to the text, to the card's edge.
    std::vector<const LayoutNode*> separators;
    for (const auto& node : tree.nodes)
        if (node.identifier == "listSeparator")
            separators.push_back(&node);
    ASSERT_EQ(separators.size(), 2u); // three rows in the first section, one in the second
    for (const LayoutNode* separator : separators) {
        EXPECT_DOUBLE_EQ(separator->frame.height(), Metrics::separatorThickness);
        EXPECT_LE(separator->frame.maxY(), group->frame.maxY());
    }
    for (const auto& node : tree.nodes)
        if (node.kind == "Color" && node.frame.height() == Metrics::separatorThickness) {
            EXPECT_DOUBLE_EQ(node.frame.minX(), Metrics::insetGroupMargin + Metrics::rowContentInset);
            EXPECT_DOUBLE_EQ(node.frame.maxX(), width - Metrics::insetGroupMargin);
        }

    // The second section starts below the first one's footer.
    const LayoutNode* second = tree.find("listGroup.1");
    ASSERT_NE(second, nullptr);
    EXPECT_GT(second->frame.minY(), driver.find("Shown in widgets.").frame.maxY());
}

TEST(ListTests, HeadersAreCapitalFootnotesAndFootersFootnotesInTheSecondaryLabelColour) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        UIDriver driver(groupedList(), phone(scheme));
        driver.expectNo("Channels");
        const LayoutNode& header = driver.find("CHANNELS");
        const LayoutNode& footer = driver.find("Shown in widgets.");
        const LayoutNode* group = driver.screen().find("listGroup.0");
        for (const LayoutNode* text : {&header, &footer}) {
            ASSERT_TRUE(text->text);
            EXPECT_DOUBLE_EQ(text->text->font.size, 13);
            ASSERT_TRUE(text->foreground);
            EXPECT_EQ(*text->foreground, UIColor::secondaryLabel().resolved(scheme));
            EXPECT_DOUBLE_EQ(text->frame.minX(), Metrics::insetGroupMargin + Metrics::rowContentInset);
        }
        EXPECT_DOUBLE_EQ(group->frame.minY() - header.frame.maxY(), Metrics::sectionHeaderSpacing);
        EXPECT_DOUBLE_EQ(footer.frame.minY() - group->frame.maxY(), Metrics::sectionFooterSpacing);
    }
}

TEST(ListTests, ColoursFollowTheSchemeAndFormsCanHideTheirBackground) {
    struct Case {
        const char* name;
        View view;
        ColorScheme scheme;
        bool background;
    };
    auto rows = std::vector<View>{Text::verbatim("Row")};
    for (const Case& c : std::vector<Case>{
             {"list, light", List(rows), ColorScheme::light, true},
             {"list, dark", List(rows), ColorScheme::dark, true},
             {"form, dark", Form(rows), ColorScheme::dark, true},
             {"form, hidden background", Form(rows).scrollContentBackground(Visibility::hidden),
              ColorScheme::dark, false},
         }) {
        SCOPED_TRACE(c.name);
        UIDriver driver(c.view, phone(c.scheme));
        RGBA grouped = UIColor::systemGroupedBackground().resolved(c.scheme);
        RGBA card = UIColor::secondarySystemGroupedBackground().resolved(c.scheme);
        bool sawBackground = false, sawCard = false;
        for (const auto& node : driver.screen().nodes) {
            if (!node.fill)
                continue;
            if (*node.fill == grouped && node.frame.size == CGSize{width, 700})
                sawBackground = true;
            if (*node.fill == card && node.frame.minX() == Metrics::insetGroupMargin)
                sawCard = true;
        }
        EXPECT_EQ(sawBackground, c.background);
        EXPECT_TRUE(sawCard);
    }
}

TEST(ListTests, PlainListsRunEdgeToEdge) {
    UIDriver driver(List({Text::verbatim("One"), Text::verbatim("Two")}).listStyle(ListStyle::plain),
                    phone());
    const LayoutNode* group = driver.screen().find("listGroup.0");
    ASSERT_NE(group, nullptr);
    EXPECT_DOUBLE_EQ(group->frame.minX(), 0);
    EXPECT_DOUBLE_EQ(group->frame.width(), width);
    EXPECT_DOUBLE_EQ(driver.find("One").frame.minX(), Metrics::rowContentInset);
    EXPECT_DOUBLE_EQ(driver.find("One").frame.minY(),
                     (Metrics::minimumRowHeight - driver.find("One").frame.height()) / 2);
}

TEST(ListTests, RowsThatLeadSomewhereShowAChevron) {
    struct Case {
        const char* name;
        View row;
    };
    const Case cases[] = {
        {"accessory",
         View(Text::verbatim("Settings")).listRowAccessory(ListRowAccessory::disclosureIndicator)},
        {"navigation link", NavigationLink(Text::verbatim("Next"), Text::verbatim("Settings"))},
    };
    for (const Case& c : cases)
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            SCOPED_TRACE(std::string(c.name) + (scheme == ColorScheme::light ? " light" : " dark"));
            UIDriver driver(NavigationStack(List({c.row, Text::verbatim("Plain")})), phone(scheme));
            auto chevrons = std::vector<const LayoutNode*>{};
            for (const auto& node : driver.screen().nodes)
                if (node.symbolName && *node.symbolName == "chevron.right")
                    chevrons.push_back(&node);
            ASSERT_EQ(chevrons.size(), 1u);
            EXPECT_DOUBLE_EQ(chevrons[0]->frame.maxX(),
                             width - Metrics::insetGroupMargin - Metrics::rowContentInset);
            ASSERT_TRUE(chevrons[0]->foreground);
            EXPECT_EQ(*chevrons[0]->foreground, UIColor::tertiaryLabel().resolved(scheme));
            EXPECT_NEAR(chevrons[0]->frame.midY(), driver.find("Settings").frame.midY(), 1);
        }
}

TEST(ListTests, LinkRowsDrawTheirLabelInTheLabelColourWithATrailingChevron) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (bool form : {false, true}) {
            SCOPED_TRACE(std::string(scheme == ColorScheme::dark ? "dark " : "light ") +
                         (form ? "form" : "list"));
            std::vector<View> rows = {NavigationLink(Text::verbatim("Next"), Text::verbatim("Channels")),
                                      Text::verbatim("Plain")};
            View content = form ? View(Form(rows)) : View(List(rows));
            UIDriver driver(NavigationStack(content), phone(scheme));
            const LayoutNode& label = driver.find("Channels");
            ASSERT_TRUE(label.foreground);
            EXPECT_EQ(*label.foreground, UIColor::label().resolved(scheme));
            std::vector<const LayoutNode*> chevrons;
            for (const auto& node : driver.screen().nodes)
                if (node.symbolName == std::optional<std::string>("chevron.right"))
                    chevrons.push_back(&node);
            ASSERT_EQ(chevrons.size(), 1u) << "only the link's row";
            ASSERT_TRUE(chevrons[0]->foreground);
            EXPECT_EQ(*chevrons[0]->foreground, UIColor::tertiaryLabel().resolved(scheme));
            EXPECT_NEAR(chevrons[0]->frame.maxX(),
                        width - Metrics::insetGroupMargin - Metrics::rowContentInset, 0.5);
            EXPECT_NEAR(chevrons[0]->frame.midY(), label.frame.midY(), 1);
            driver.tap("Channels");
            driver.expect("Next");
        }
    }
}

TEST(ListTests, LongListsScrollByWheel) {
    auto deleted = std::make_shared<std::vector<std::size_t>>();
    UIDriver driver(Names{manyNames(60), deleted}, phone());
    driver.expectNo("Name 40");
    driver.scroll("Name 3", {0, 1800});
    driver.expect("Name 40");
    driver.scroll("Name 40", {0, 100000});
    driver.expect("Name 59");
    driver.expectNo("Name 3");
}

} // namespace

// On a phone screen the list's background runs under the bars and the home indicator, while its
// rows stay inside the safe area.
TEST(ListTests, TheBackgroundFillsTheSafeAreaButTheRowsStayInsideIt) {
    for (bool form : {false, true}) {
        SCOPED_TRACE(form ? "form" : "list");
        auto rows = std::vector<View>{Text::verbatim("Row")};
        RenderOptions options = phone();
        options.safeAreaInsets = appScreenSafeAreaInsets;
        UIDriver driver(form ? View(Form(rows)) : View(List(rows)), options);
        RGBA grouped = UIColor::systemGroupedBackground().resolved(ColorScheme::light);
        bool sawFullBackground = false;
        for (const auto& node : driver.screen().nodes)
            if (node.fill && *node.fill == grouped && node.frame == CGRect{0, 0, width, 700})
                sawFullBackground = true;
        EXPECT_TRUE(sawFullBackground);
        EXPECT_GE(driver.find("Row").frame.minY(), appScreenSafeAreaInsets.top);
    }
}
