// The colour panel driven through its grid, spectrum, hex field and opacity slider.
#include "platform/ui/Element.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/ui/DriverSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;
using tftest::hexText;

namespace {

struct PanelScreen {
    Color initial = Color(1, 0, 0, 0.5);
    bool supportsOpacity = true;
    View body(ViewContext& context) const {
        auto selection = context.state("selection", initial);
        auto other = context.state("other", std::string());
        RGBA chosen = selection->resolved(ColorScheme::light);
        return VStack({View(ColorPickerPanel(selection.binding(), supportsOpacity)),
                       View(TextField("Another field", other.binding())),
                       View(Text::verbatim("chosen " + hexText(chosen))),
                       View(Text::verbatim("alpha " + formatNumber(chosen.alpha)))})
            .padding();
    }
};

UIDriver makeDriver(PanelScreen screen = {}, ColorScheme scheme = ColorScheme::light) {
    RenderOptions options;
    options.size = {360, 640};
    options.colorScheme = scheme;
    return UIDriver(screen, options);
}

TEST(ColorPickerPanelTests, GridTapPicksTheSwatchAndKeepsOpacity) {
    struct Case {
        int row, column;
    };
    for (Case cell : std::vector<Case>{{0, 0}, {0, 11}, {1, 0}, {5, 4}, {10, 11}}) {
        UIDriver driver(PanelScreen{}, {.size = {360, 640}});
        CGRect grid = driver.find("colorGrid").frame;
        CGFloat width = grid.width() / ColorPickerPanel::gridColumns;
        CGFloat height = grid.height() / ColorPickerPanel::gridRows;
        driver.tap(
            CGPoint{grid.minX() + (cell.column + 0.5) * width, grid.minY() + (cell.row + 0.5) * height});
        driver.expect("chosen " + hexText(ColorPickerPanel::gridColor(cell.row, cell.column)));
        driver.expect("alpha 0.5");
    }
}

TEST(ColorPickerPanelTests, GridHasAGreyRowAndDistinctSwatches) {
    std::vector<std::string> seen;
    for (int row = 0; row < ColorPickerPanel::gridRows; ++row)
        for (int column = 0; column < ColorPickerPanel::gridColumns; ++column) {
            RGBA color = ColorPickerPanel::gridColor(row, column);
            if (row == 0) {
                EXPECT_EQ(color.red, color.green);
                EXPECT_EQ(color.green, color.blue);
            }
            seen.push_back(hexText(color));
        }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(hexText(ColorPickerPanel::gridColor(0, 0)), "#FFFFFF");
    EXPECT_EQ(hexText(ColorPickerPanel::gridColor(0, 11)), "#000000");
}

TEST(ColorPickerPanelTests, SpectrumTapPicksHueAcrossAndShadeDown) {
    struct Case {
        double across, down;
        std::string expected;
    };
    std::vector<Case> cases{
        {0.0, 0.5, "#FF0000"}, {1.0 / 3, 0.5, "#00FF00"}, {2.0 / 3, 0.5, "#0000FF"},
        {0.0, 0.0, "#FFFFFF"}, {0.0, 0.25, "#FF8080"},
    };
    for (const auto& example : cases)
        EXPECT_EQ(hexText(ColorPickerPanel::spectrumColor(example.across, example.down)), example.expected);
    for (const auto& example : cases) {
        UIDriver driver(PanelScreen{.initial = Color(0.2, 0.2, 0.2)}, {.size = {360, 640}});
        CGRect spectrum = driver.find("spectrum").frame;
        CGPoint point{spectrum.minX() + example.across * spectrum.width(),
                      spectrum.minY() + example.down * spectrum.height()};
        point.x = std::min(point.x, spectrum.maxX() - 0.5);
        driver.tap(point);
        RGBA expected = ColorPickerPanel::spectrumColor((point.x - spectrum.minX()) / spectrum.width(),
                                                        (point.y - spectrum.minY()) / spectrum.height());
        driver.expect("chosen " + hexText(expected));
        driver.expect("alpha 1");
    }
}

// Replaces the field's text by typing, as a user who selects it all first.
void typeInHexField(UIDriver& driver, std::string_view text) {
    driver.tap("hexField");
    driver.press(Key::a, Modifiers{.control = true});
    driver.type(text);
}

TEST(ColorPickerPanelTests, HexFieldAppliesValidTextAndKeepsTheRestAsADraft) {
    struct Case {
        const char* typed;
        std::string expected; // the selection afterwards
    };
    std::vector<Case> cases{
        {"#00FF80", "#00FF80"}, {"3366cc", "#3366CC"},   {"#12345", "#FF0000"},
        {"#GG0000", "#FF0000"}, {"#1234567", "#FF0000"}, {"red", "#FF0000"},
    };
    for (const auto& example : cases) {
        UIDriver driver = makeDriver();
        driver.expect("#FF0000");
        typeInHexField(driver, example.typed);
        // Applied as soon as it reads as a colour, without Return; the field keeps what was typed.
        driver.expect("chosen " + example.expected);
        driver.expect("alpha 0.5");
        driver.expect(example.typed);
        driver.pressReturn();
        driver.expect("chosen " + example.expected);
        driver.pressTab(); // the focus moves on: the field shows the selection again
        driver.expect(example.expected);
    }
}

TEST(ColorPickerPanelTests, HexFieldEditsWithBackspaceAndYieldsToTheGrid) {
    UIDriver driver = makeDriver();
    typeInHexField(driver, "#00FF8");
    driver.expect("chosen #FF0000");
    driver.press(Key::backspace);
    driver.type("00");
    driver.expect("#00FF00");
    driver.expect("chosen #00FF00");
    typeInHexField(driver, "#12");
    // A pick in the grid drops the draft: the field shows the picked colour.
    CGRect grid = driver.find("colorGrid").frame;
    driver.tap(CGPoint{grid.minX() + grid.width() / ColorPickerPanel::gridColumns / 2,
                       grid.minY() + grid.height() / ColorPickerPanel::gridRows / 2});
    driver.expect("chosen #FFFFFF");
    driver.expect("#FFFFFF");
    driver.expectNo("#12");
}

TEST(ColorPickerPanelTests, OpacitySliderOnlyWhenSupported) {
    UIDriver without = makeDriver(PanelScreen{.supportsOpacity = false});
    without.expectNo("opacitySlider");
    EXPECT_TRUE(without.screen().withKind("Slider").empty());

    UIDriver with = makeDriver();
    const LayoutNode& slider = with.find("opacitySlider");
    with.tap(CGPoint{slider.frame.maxX() - 1, slider.frame.midY()});
    with.expect("alpha 1");
    with.expect("chosen #FF0000");
}

TEST(ColorPickerPanelTests, FieldLooksRightInLightAndDark) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        UIDriver driver = makeDriver({}, scheme);
        EXPECT_EQ(driver.find("#FF0000").foreground, UIColor::label().resolved(scheme));
        std::vector<const LayoutNode*> fields;
        for (const auto& node : driver.screen().nodes)
            if (node.shapeName == "RoundedRectangle" && node.fill)
                fields.push_back(&node);
        ASSERT_FALSE(fields.empty());
        EXPECT_EQ(fields.back()->fill, UIColor::tertiarySystemFill().resolved(scheme));
    }
}

} // namespace
