#include "platform/ui/geometry/Color.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

RGBA rgb255(int red, int green, int blue, double alpha = 1) {
    return {red / 255.0, green / 255.0, blue / 255.0, alpha};
}

double brightness(const RGBA& c) {
    return c.red + c.green + c.blue;
}

void expectNear(const RGBA& actual, const RGBA& expected, const std::string& what) {
    EXPECT_NEAR(actual.red, expected.red, 1e-9) << what << ": " << actual;
    EXPECT_NEAR(actual.green, expected.green, 1e-9) << what << ": " << actual;
    EXPECT_NEAR(actual.blue, expected.blue, 1e-9) << what << ": " << actual;
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-9) << what << ": " << actual;
}

const ColorScheme schemes[] = {ColorScheme::light, ColorScheme::dark};

const char* name(ColorScheme scheme) {
    return scheme == ColorScheme::light ? "light" : "dark";
}

} // namespace

// A few anchors from each family, in both schemes: a swapped or mistyped value shows up here.
TEST(SystemColorTest, AnchorsResolvePerScheme) {
    struct Case {
        const char* name;
        UIColor color;
        RGBA light, dark;
    };
    const std::vector<Case> cases = {
        {"label", UIColor::label(), rgb255(0, 0, 0), rgb255(255, 255, 255)},
        {"secondaryLabel", UIColor::secondaryLabel(), rgb255(60, 60, 67, 0.6), rgb255(235, 235, 245, 0.6)},
        {"quaternaryLabel", UIColor::quaternaryLabel(), rgb255(60, 60, 67, 0.18),
         rgb255(235, 235, 245, 0.16)},
        {"link", UIColor::link(), rgb255(0, 122, 255), rgb255(9, 132, 255)},
        {"separator", UIColor::separator(), rgb255(60, 60, 67, 0.29), rgb255(84, 84, 88, 0.6)},
        {"opaqueSeparator", UIColor::opaqueSeparator(), rgb255(198, 198, 200), rgb255(56, 56, 58)},
        {"tertiarySystemBackground", UIColor::tertiarySystemBackground(), rgb255(255, 255, 255),
         rgb255(44, 44, 46)},
        {"systemGroupedBackground", UIColor::systemGroupedBackground(), rgb255(242, 242, 247),
         rgb255(0, 0, 0)},
        {"secondarySystemGroupedBackground", UIColor::secondarySystemGroupedBackground(),
         rgb255(255, 255, 255), rgb255(28, 28, 30)},
        {"systemFill", UIColor::systemFill(), rgb255(120, 120, 128, 0.2), rgb255(120, 120, 128, 0.36)},
        {"tertiarySystemFill", UIColor::tertiarySystemFill(), rgb255(118, 118, 128, 0.12),
         rgb255(118, 118, 128, 0.24)},
        {"systemGray", UIColor::systemGray(), rgb255(142, 142, 147), rgb255(142, 142, 147)},
        {"systemGray3", UIColor::systemGray3(), rgb255(199, 199, 204), rgb255(72, 72, 74)},
        {"systemGray6", UIColor::systemGray6(), rgb255(242, 242, 247), rgb255(28, 28, 30)},
        {"systemRed", UIColor::systemRed(), rgb255(255, 59, 48), rgb255(255, 69, 58)},
        {"systemBlue", UIColor::systemBlue(), rgb255(0, 122, 255), rgb255(10, 132, 255)},
        {"systemTeal", UIColor::systemTeal(), rgb255(48, 176, 199), rgb255(64, 200, 224)},
        {"systemIndigo", UIColor::systemIndigo(), rgb255(88, 86, 214), rgb255(94, 92, 230)},
    };
    for (const Case& c : cases) {
        expectNear(c.color.resolved(ColorScheme::light), c.light, std::string(c.name) + " light");
        expectNear(c.color.resolved(ColorScheme::dark), c.dark, std::string(c.name) + " dark");
    }
}

// Each lower level of text and of fill is the level above it, fainter: the same hue, less alpha.
TEST(SystemColorTest, HierarchiesFadeLevelByLevel) {
    struct Case {
        const char* name;
        std::vector<UIColor> levels;
        bool sameHue;
    };
    const std::vector<Case> cases = {
        {"labels", {UIColor::secondaryLabel(), UIColor::tertiaryLabel(), UIColor::quaternaryLabel()}, true},
        {"fills",
         {UIColor::systemFill(), UIColor::secondarySystemFill(), UIColor::tertiarySystemFill(),
          UIColor::quaternarySystemFill()},
         false},
    };
    for (const Case& c : cases) {
        for (ColorScheme scheme : schemes) {
            for (std::size_t i = 1; i < c.levels.size(); ++i) {
                RGBA above = c.levels[i - 1].resolved(scheme), below = c.levels[i].resolved(scheme);
                EXPECT_GT(above.alpha, below.alpha) << c.name << " level " << i << " " << name(scheme);
                if (c.sameHue) {
                    EXPECT_EQ(brightness(above), brightness(below))
                        << c.name << " level " << i << " " << name(scheme);
                }
            }
        }
    }
    // A placeholder reads like tertiary text.
    EXPECT_EQ(UIColor::placeholderText(), UIColor::tertiaryLabel());
    // Fills are stronger over the dark background, or controls would vanish into it.
    for (const UIColor& fill : cases[1].levels)
        EXPECT_GT(fill.resolved(ColorScheme::dark).alpha, fill.resolved(ColorScheme::light).alpha) << fill;
}

// systemGray2 ... systemGray6 step from the middle grey towards the background of each scheme.
TEST(SystemColorTest, GreysStepTowardsTheBackground) {
    const std::vector<UIColor> greys = {UIColor::systemGray(),  UIColor::systemGray2(),
                                        UIColor::systemGray3(), UIColor::systemGray4(),
                                        UIColor::systemGray5(), UIColor::systemGray6()};
    for (std::size_t i = 1; i < greys.size(); ++i) {
        EXPECT_GT(brightness(greys[i].resolved(ColorScheme::light)),
                  brightness(greys[i - 1].resolved(ColorScheme::light)))
            << "systemGray" << i + 1;
        EXPECT_LT(brightness(greys[i].resolved(ColorScheme::dark)),
                  brightness(greys[i - 1].resolved(ColorScheme::dark)))
            << "systemGray" << i + 1;
    }
    for (const UIColor& grey : greys)
        for (ColorScheme scheme : schemes)
            EXPECT_EQ(grey.resolved(scheme).alpha, 1) << grey;
}

// Content stands out from what it sits on: cells from the grouped background, and in the dark
// scheme each raised level is lighter than the one below.
TEST(SystemColorTest, BackgroundLevelsStandApart) {
    struct Case {
        const char* name;
        UIColor base, raised, top;
    };
    const std::vector<Case> cases = {
        {"plain", UIColor::systemBackground(), UIColor::secondarySystemBackground(),
         UIColor::tertiarySystemBackground()},
        {"grouped", UIColor::systemGroupedBackground(), UIColor::secondarySystemGroupedBackground(),
         UIColor::tertiarySystemGroupedBackground()},
    };
    for (const Case& c : cases) {
        for (ColorScheme scheme : schemes) {
            EXPECT_NE(c.base.resolved(scheme), c.raised.resolved(scheme)) << c.name << " " << name(scheme);
            EXPECT_NE(c.raised.resolved(scheme), c.top.resolved(scheme)) << c.name << " " << name(scheme);
            EXPECT_EQ(c.top.resolved(scheme).alpha, 1) << c.name << " " << name(scheme);
        }
        EXPECT_LT(brightness(c.base.resolved(ColorScheme::dark)),
                  brightness(c.raised.resolved(ColorScheme::dark)))
            << c.name;
        EXPECT_LT(brightness(c.raised.resolved(ColorScheme::dark)),
                  brightness(c.top.resolved(ColorScheme::dark)))
            << c.name;
    }
}

// The view colours are the system tints, and each tint is its own opaque colour that brightens
// a little for the dark scheme.
TEST(SystemColorTest, ViewTintsAreTheSystemTints) {
    struct Case {
        const char* name;
        Color view;
        UIColor system;
    };
    const std::vector<Case> cases = {
        {"red", Color::red(), UIColor::systemRed()},
        {"orange", Color::orange(), UIColor::systemOrange()},
        {"yellow", Color::yellow(), UIColor::systemYellow()},
        {"green", Color::green(), UIColor::systemGreen()},
        {"teal", Color::teal(), UIColor::systemTeal()},
        {"blue", Color::blue(), UIColor::systemBlue()},
        {"indigo", Color::indigo(), UIColor::systemIndigo()},
        {"purple", Color::purple(), UIColor::systemPurple()},
        {"pink", Color::pink(), UIColor::systemPink()},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(c.view.uiColor(), c.system) << c.name;
        EXPECT_EQ(c.view.opacityFactor(), 1) << c.name;
        RGBA light = c.system.resolved(ColorScheme::light), dark = c.system.resolved(ColorScheme::dark);
        EXPECT_EQ(light.alpha, 1) << c.name;
        EXPECT_EQ(dark.alpha, 1) << c.name;
        EXPECT_GT(brightness(dark), brightness(light)) << c.name;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(c.system, cases[j].system) << c.name << " and " << cases[j].name;
    }
    EXPECT_EQ(Color::gray().uiColor(), UIColor::systemGray());
    EXPECT_EQ(UIColor::systemBlue().hexString(), "#007AFF");
}
