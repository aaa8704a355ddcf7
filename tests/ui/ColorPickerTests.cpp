// The colour well and the sheet it opens, driven as a user would.
#include "platform/ui/Metrics.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/ui/DriverSupport.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace platform;
using tftest::hexText;

namespace {

struct Screen {
    bool supportsOpacity = true;
    View body(ViewContext& context) const {
        auto selection = context.state("selection", Color(0, 0.5, 1));
        return VStack({View(ColorPicker("Accent", selection.binding(), supportsOpacity)),
                       View(Text::verbatim("chosen " + hexText(selection->resolved(ColorScheme::light)))),
                       View(Spacer())})
            .padding();
    }
};

RenderOptions phone(ColorScheme scheme = ColorScheme::light) {
    RenderOptions options;
    options.size = Metrics::defaultWindowSize;
    options.colorScheme = scheme;
    options.backdrop = Color(UIColor::systemBackground());
    return options;
}

TEST(ColorPickerTests, TheWellShowsTheSelectionInARingOfHues) {
    UIDriver driver(View(Screen{}), phone());
    const LayoutNode& well = driver.find("colorWell");
    EXPECT_EQ(well.frame.size, (CGSize{ColorPicker::wellDiameter, ColorPicker::wellDiameter}));
    std::optional<RGBA> inside;
    for (const LayoutNode* node : driver.screen().descendants(driver.find("colorWellFill")))
        if (node->shapeName == "Circle")
            inside = node->fill;
    EXPECT_EQ(inside, (RGBA{0, 0.5, 1, 1}));
    auto segments = driver.screen().descendants(well);
    int ring = 0;
    for (const LayoutNode* node : segments)
        ring += node->shapeName == "RingSegment";
    EXPECT_EQ(ring, ColorPicker::ringSegments);
    // The title leads the row and the well trails it.
    EXPECT_LT(driver.screen().text("Accent")->frame.maxX(), well.frame.minX());
    // Each piece of the ring shows its own hue: red at the top, then round clockwise.
    Bitmap pixels = driver.snapshot();
    auto hueAt = [&](double degrees) {
        double radius = ColorPicker::wellDiameter / 2 - ColorPicker::ringWidth / 2;
        double angle = degrees * M_PI / 180;
        int x = static_cast<int>(well.frame.midX() + radius * std::sin(angle));
        int y = static_cast<int>(well.frame.midY() - radius * std::cos(angle));
        std::uint32_t value;
        std::memcpy(&value, pixels.pixels.data() + y * pixels.stride + x * 4, 4);
        return std::array<int, 3>{int(value >> 16 & 0xff), int(value >> 8 & 0xff), int(value & 0xff)};
    };
    struct Sample {
        double degrees;
        std::array<int, 3> expected;
    };
    for (Sample sample : std::vector<Sample>{{5, {255, 0, 0}}, {120, {0, 255, 0}}, {240, {0, 0, 255}}}) {
        auto seen = hueAt(sample.degrees);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(seen[channel], sample.expected[channel], 60) << sample.degrees << " degrees";
    }
    if (const char* folder = std::getenv("TALLYFERN_RENDER_DUMP")) {
        driver.host().setScale(3);
        driver.snapshot(std::filesystem::path(folder) / "color-picker-well.png");
    }
}

TEST(ColorPickerTests, TheSheetSetsTheSelectionAsItIsUsedAndDoneClosesIt) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        UIDriver driver(View(Screen{}), phone(scheme));
        driver.expectNo("colorGrid");
        driver.tap("colorWell");
        driver.advance(1);
        driver.expect("colorGrid");
        driver.expect("Done");
        EXPECT_EQ(driver.screen().text("Done")->foreground, accentColor().resolved(scheme));
        driver.expect("opacitySlider");
        if (const char* folder = std::getenv("TALLYFERN_RENDER_DUMP"))
            driver.snapshot(std::filesystem::path(folder) /
                            (std::string("color-picker-sheet-") +
                             (scheme == ColorScheme::dark ? "dark" : "light") + ".png"));

        CGRect grid = driver.find("colorGrid").frame;
        CGFloat width = grid.width() / ColorPickerPanel::gridColumns;
        CGFloat height = grid.height() / ColorPickerPanel::gridRows;
        driver.tap(CGPoint{grid.minX() + 4.5 * width, grid.minY() + 5.5 * height});
        std::string picked = hexText(ColorPickerPanel::gridColor(5, 4));
        driver.expect("chosen " + picked); // behind the sheet, already

        CGRect spectrum = driver.find("spectrum").frame;
        driver.drag(CGPoint{spectrum.minX() + 10, spectrum.midY()},
                    CGPoint{spectrum.midX(), spectrum.midY()});
        driver.expectNo("chosen " + picked);

        driver.tap("Done");
        driver.advance(1);
        driver.expectNo("colorGrid");
        driver.expectNo("chosen " + picked);
    }
}

TEST(ColorPickerTests, WithoutOpacityTheSheetHasNoOpacityControl) {
    UIDriver driver(View(Screen{.supportsOpacity = false}), phone());
    driver.tap("colorWell");
    driver.advance(1);
    driver.expect("colorGrid");
    driver.expectNo("opacitySlider");
    driver.expectNo("Opacity");
}

} // namespace
