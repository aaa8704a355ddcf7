#include "platform/ui/window/WindowScale.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace platform;

TEST(WindowScaleTest, PixelsPerUnitThenTheChosenScaleThenTheDisplaysDensity) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double pixelsPerUnit;
        std::optional<double> chosen;
        double density;
        WindowScale expected;
    };
    const Case cases[] = {
        {"a desktop that counts in pixels, plain display", 1, std::nullopt, 1, {1, 1}},
        {"a desktop that counts in pixels, dense display", 1, std::nullopt, 2, {2, 2}},
        {"a desktop that counts in logical units at twice", 2, std::nullopt, 2, {2, 1}},
        {"logical units win over a density read in pixels", 2, std::nullopt, 1, {2, 1}},
        {"a chosen scale on a pixel desktop", 1, 1.5, 2, {1.5, 1.5}},
        {"a chosen scale on a logical desktop", 2, 3, 1, {3, 1.5}},
        {"a chosen scale that is no scale", 1, 0, 2, {2, 2}},
        {"a drawable that is not measured", 0, std::nullopt, 1.5, {1.5, 1.5}},
        {"a density that is not a number", 1, std::nullopt, nan, {1, 1}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(windowScale(testCase.pixelsPerUnit, testCase.chosen, testCase.density), testCase.expected);
    }
}

TEST(WindowScaleTest, ParsesTheScaleVariable) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"2", 2},
        {"1.25", 1.25},
        {"8", 8},
        {"8.5", std::nullopt},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"2x", std::nullopt},
        {"", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text ? testCase.text : "(unset)");
        EXPECT_EQ(parseScale(testCase.text), testCase.expected);
    }
}
