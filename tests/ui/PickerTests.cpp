// Pickers in the menu and segmented styles, driven as a user would.
#include "platform/ui/Appearance.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

enum class Interval { hour, sixHours, day };

std::vector<std::pair<std::string, Interval>> intervals() {
    return {{"1 hour", Interval::hour}, {"6 hours", Interval::sixHours}, {"1 day", Interval::day}};
}

struct PickerScreen {
    PickerStyle style = PickerStyle::automatic;
    bool disabled = false;
    View body(ViewContext& context) const {
        auto interval = context.state("interval", Interval::sixHours);
        View picker =
            Picker("Refresh", interval.binding(), intervals()).pickerStyle(style).disabled(disabled);
        return VStack({picker.padding(Edge::Set::horizontal, 16),
                       View(Text::verbatim("chosen " + std::to_string(static_cast<int>(*interval))))})
            .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top})
            .padding(Edge::top, 100);
    }
};

RenderOptions phone(ColorScheme scheme = ColorScheme::light) {
    RenderOptions options;
    options.size = Metrics::defaultWindowSize;
    options.colorScheme = scheme;
    return options;
}

class PickerTests : public ::testing::Test {
protected:
    void TearDown() override { Appearance::reset(); }
};

// The menu row showing `label`, and whether a checkmark is drawn in it.
bool checked(UIDriver& driver, const std::string& label) {
    const LayoutTree& tree = driver.screen();
    const LayoutNode* node = &driver.find(label);
    while (node && node->kind != "Button")
        node = tree.parent(*node);
    if (!node)
        throw DriverError("no menu row for " + label);
    bool mark = false;
    for (const LayoutNode* inside : tree.descendants(*node))
        mark = mark || inside->symbolName == "checkmark";
    EXPECT_EQ(mark, node->accessibilityValue == "selected") << label;
    return mark;
}

TEST_F(PickerTests, TheMenuStyleShowsTheChoiceAndChoosesThroughACheckmarkedMenu) {
    UIDriver driver(View(PickerScreen{}), phone());
    driver.expect("Refresh");
    driver.expect("6 hours");
    driver.expectNo("1 day");
    const LayoutNode& title = driver.find("Refresh");
    const LayoutNode& value = driver.find("6 hours");
    EXPECT_LT(title.frame.midX(), value.frame.midX());
    EXPECT_EQ(value.foreground, dialogButtonColor(ButtonRole::none).resolved(ColorScheme::light));

    driver.tap("Refresh");
    driver.expect("1 day");
    EXPECT_FALSE(checked(driver, "1 hour"));
    EXPECT_TRUE(checked(driver, "6 hours"));
    EXPECT_FALSE(checked(driver, "1 day"));

    driver.tap("1 day");
    driver.expectNo("1 hour");
    driver.expect("chosen 2");
    driver.expect("1 day");

    driver.tap("Refresh");
    EXPECT_TRUE(checked(driver, "1 day"));
    EXPECT_FALSE(checked(driver, "6 hours"));
    driver.pressEscape();
    driver.expectNo("1 hour");
    driver.expect("chosen 2");
}

TEST_F(PickerTests, TheMenuOpensBelowThePickerAndTappingOutsideKeepsTheChoice) {
    UIDriver driver(View(PickerScreen{}), phone());
    driver.tap("6 hours");
    const LayoutNode& menu = driver.find("menu");
    EXPECT_GE(menu.frame.minY(), driver.find("Refresh").frame.maxY());
    driver.tap(CGPoint{20, 700});
    driver.expectNo("1 hour");
    driver.expect("chosen 1");
}

TEST_F(PickerTests, ADisabledPickerIgnoresTaps) {
    for (auto style : {PickerStyle::menu, PickerStyle::segmented}) {
        UIDriver driver(View(PickerScreen{style, true}), phone());
        driver.tap(style == PickerStyle::menu ? "Refresh" : "1 day");
        driver.expectNo(style == PickerStyle::menu ? "1 hour" : "chosen 2");
        driver.expect("chosen 1");
    }
}

TEST_F(PickerTests, SegmentedTapsChooseTheSegment) {
    UIDriver driver(View(PickerScreen{PickerStyle::segmented}), phone());
    for (auto [label, shown] : std::vector<std::pair<std::string, std::string>>{{"1 day", "chosen 2"},
                                                                                {"1 hour", "chosen 0"},
                                                                                {"1 hour", "chosen 0"},
                                                                                {"6 hours", "chosen 1"}}) {
        SCOPED_TRACE(label);
        driver.tap(label);
        driver.expect(shown);
        EXPECT_EQ(driver.find(label).text->font.weight, 600);
    }
    EXPECT_EQ(driver.find("1 day").text->font.weight, 500);
    EXPECT_EQ(driver.find("Refresh").frame.height(), Metrics::segmentedControlHeight);
}

TEST_F(PickerTests, SegmentedFollowsTheAppearanceSetBeforeShowingInBothSchemes) {
    struct Case {
        const char* name;
        bool customised;
        ColorScheme scheme;
    };
    std::vector<Case> cases{{"phone look, light", false, ColorScheme::light},
                            {"phone look, dark", false, ColorScheme::dark},
                            {"app look, light", true, ColorScheme::light},
                            {"app look, dark", true, ColorScheme::dark}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Appearance::reset();
        if (c.customised) {
            auto& appearance = SegmentedControlAppearance::shared();
            appearance.selectedSegmentTintColor = UIColor::systemRed();
            appearance.backgroundColor = UIColor::systemGray6();
            appearance.selectedTitleTextAttributes.foregroundColor = UIColor::whiteColor();
        }
        const auto& appearance = SegmentedControlAppearance::shared();
        UIDriver driver(View(PickerScreen{PickerStyle::segmented}), phone(c.scheme));
        const LayoutNode* selected = &driver.find("picker.selectedSegment");
        for (const LayoutNode* node : driver.screen().descendants(*selected))
            if (!selected->fill && node->fill)
                selected = node;
        EXPECT_EQ(selected->fill, appearance.selectedSegmentTintColor.resolved(c.scheme));
        EXPECT_NEAR(selected->frame.midX(), driver.find("6 hours").frame.midX(), 1);
        EXPECT_EQ(driver.find("6 hours").foreground,
                  appearance.selectedTitleTextAttributes.foregroundColor.resolved(c.scheme));
        EXPECT_EQ(driver.find("1 hour").foreground,
                  appearance.normalTitleTextAttributes.foregroundColor.resolved(c.scheme));
        // The track is the picker's own background.
        bool track = false;
        for (const LayoutNode& node : driver.screen().nodes)
            track = track || (node.shapeName == "RoundedRectangle" &&
                              node.fill == appearance.backgroundColor.resolved(c.scheme) &&
                              node.frame.height() == Metrics::segmentedControlHeight);
        EXPECT_TRUE(track);
    }
}

TEST_F(PickerTests, TheMenuDrawsInBothSchemes) {
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        UIDriver driver(View(PickerScreen{}), phone(scheme));
        EXPECT_EQ(driver.find("Refresh").foreground, UIColor::label().resolved(scheme));
        EXPECT_EQ(driver.find("6 hours").foreground, dialogButtonColor(ButtonRole::none).resolved(scheme));
        driver.tap("Refresh");
        EXPECT_EQ(driver.find("1 hour").foreground, UIColor::label().resolved(scheme));
        EXPECT_EQ(driver.find("1 hour").text->font.size, 17);
    }
}

// In a form the value reads as secondary text and the row keeps the form's height; on its own
// the picker is a tinted control.
TEST_F(PickerTests, TheMenuValueIsSecondaryInAFormRowAndTintedOnItsOwn) {
    struct Case {
        const char* name;
        bool inForm;
        std::optional<Color> tint;
        UIColor value;
    };
    const Case cases[] = {
        {"form", true, {}, UIColor::secondaryLabel()},
        {"own", false, {}, dialogButtonColor(ButtonRole::none).uiColor()},
        {"own tinted", false, Color::orange(), UIColor::systemOrange()},
    };
    for (const Case& c : cases)
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            SCOPED_TRACE(std::string(c.name) + (scheme == ColorScheme::light ? " light" : " dark"));
            View picker = View(PickerScreen{}).tint(c.tint);
            if (c.inForm)
                picker = Form(
                    {View(Picker("Refresh", Binding<Interval>::constant(Interval::sixHours), intervals()))});
            UIDriver driver(picker, phone(scheme));
            const LayoutNode& value = driver.find("6 hours");
            EXPECT_EQ(value.foreground, c.value.resolved(scheme));
            int chevrons = 0;
            for (const LayoutNode& node : driver.screen().nodes)
                if (node.symbolName == std::optional<std::string>("chevron.up.chevron.down")) {
                    ++chevrons;
                    EXPECT_EQ(node.foreground, c.value.resolved(scheme));
                }
            EXPECT_EQ(chevrons, 1);
            if (c.inForm) {
                EXPECT_DOUBLE_EQ(driver.screen().find("listGroup.0")->frame.height(),
                                 Metrics::minimumRowHeight);
            }
        }
}

} // namespace
