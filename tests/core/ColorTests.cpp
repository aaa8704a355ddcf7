#include "core/Colors.h"

#include <gtest/gtest.h>
#include <set>

using namespace tallyfern;
using platform::Color;
using platform::RGBA;

namespace {

RGBA rgba255(double r, double g, double b, double a) {
    return {r / 255, g / 255, b / 255, a / 255};
}

} // namespace

TEST(ColorInitHex, ReadsThreeSixAndEightCharacterForms) {
    struct Case {
        const char* text;
        RGBA expected;
    } cases[] = {
        {"#353342", rgba255(0x35, 0x33, 0x42, 255)},
        {"353342", rgba255(0x35, 0x33, 0x42, 255)},
        {"  #353342 \t", rgba255(0x35, 0x33, 0x42, 255)},
        {"353342FF", rgba255(0x33, 0x42, 0xFF, 0x35)},
        {"#fff", rgba255(255, 255, 255, 255)},
        {"f80", rgba255(0xff, 0x88, 0x00, 255)},
        {"#ffff", rgba255(1, 1, 0, 1)},
        {"", rgba255(1, 1, 0, 1)},
        {"zzzzzz", rgba255(0, 0, 0, 255)},
        {"12zz34", rgba255(0, 0, 0x12, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Color::initHex(c.text).resolved(platform::ColorScheme::light), c.expected) << c.text;
}

TEST(UIColorHexString, WritesSixUpperCaseDigitsAndNeverFails) {
    EXPECT_EQ(Color::initHex("#0099d4").uiColor().hexString(), "#0099D4");
    EXPECT_EQ(brandRed().uiColor().hexString(), "#EC3323");
    EXPECT_EQ(platform::UIColor::white(0.5, 1).hexString(), "#808080");
    EXPECT_EQ(platform::UIColor::pattern("dots").hexString(), "#000000");
    EXPECT_EQ(platform::UIColor(1.5, -0.2, 0.5, 1).hexString(), "#FF0080");
}

TEST(Palette, FifteenPalettesInTheirFixedOrderRoundTripThroughHex) {
    const auto& all = Palette::all();
    ASSERT_EQ(all.size(), 15u);
    EXPECT_EQ(all.front().name, "Twilight");
    EXPECT_EQ(all[13].name, "Citrus Night");
    EXPECT_EQ(all.back().name, "Rosewood");
    EXPECT_EQ(all[0].background.uiColor().hexString(), "#353342");
    EXPECT_EQ(all[12].number.uiColor().hexString(), "#C4623E");
    std::set<std::string> names;
    for (const auto& palette : all)
        names.insert(palette.name);
    EXPECT_EQ(names.size(), 15u);
    EXPECT_EQ(&Palette::all(), &all);
}

TEST(GlobalColours, ExactComponentsAndTheSchemePair) {
    EXPECT_EQ(brandRed().resolved(platform::ColorScheme::light),
              (RGBA{236 / 255.0, 51 / 255.0, 35 / 255.0, 1}));
    EXPECT_EQ(mutedGray(platform::ColorScheme::dark), mutedGrayLight());
    EXPECT_EQ(mutedGray(platform::ColorScheme::light), mutedGray());
}
