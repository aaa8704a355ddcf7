#include "platform/foundation/MainQueue.h"
#include "platform/ui/window/DesktopAppearance.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TemporaryHome.h"
#include "tests/window/FakePortal.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using tftest::FakePortal;

using tftest::ScopedVariable;

namespace {

const std::pair<std::string, std::string> colorScheme{"org.freedesktop.appearance", "color-scheme"};
const std::pair<std::string, std::string> animations{"org.gnome.desktop.interface", "enable-animations"};

std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct AppearanceCase {
    const char* name;
    std::optional<FakePortal::Settings> portal; // none: nothing owns the portal's name
    FakePortal::Options options;
    std::optional<std::string> schemeVariable, reduceMotionVariable;
    Appearance expected;
    std::size_t linesSaid;
};

const Appearance lightWithMotion{ColorScheme::light, false};

std::vector<AppearanceCase> appearanceCases() {
    return {
        {"dark preference, animating",
         FakePortal::Settings{{colorScheme, 1u}, {animations, true}},
         {},
         {},
         {},
         {ColorScheme::dark, false},
         0},
        {"light preference",
         FakePortal::Settings{{colorScheme, 2u}, {animations, true}},
         {},
         {},
         {},
         lightWithMotion,
         0},
        {"no preference is light; not animating reduces motion",
         FakePortal::Settings{{colorScheme, 0u}, {animations, false}},
         {},
         {},
         {},
         {ColorScheme::light, true},
         0},
        {"an older portal wraps each value twice",
         FakePortal::Settings{{colorScheme, 1u}, {animations, false}},
         {.hasReadOne = false},
         {},
         {},
         {ColorScheme::dark, true},
         0},
        {"settings the desktop does not have keep the defaults",
         FakePortal::Settings{},
         {},
         {},
         {},
         lightWithMotion,
         0},
        {"values of another type are ignored",
         FakePortal::Settings{{colorScheme, std::string("dark")}, {animations, 0u}},
         {},
         {},
         {},
         lightWithMotion,
         0},
        {"an unknown scheme is light",
         FakePortal::Settings{{colorScheme, 7u}},
         {},
         {},
         {},
         lightWithMotion,
         0},
        {"overrides win over the desktop",
         FakePortal::Settings{{colorScheme, 2u}, {animations, true}},
         {},
         "dark",
         "1",
         {ColorScheme::dark, true},
         0},
        {"overrides win the other way too",
         FakePortal::Settings{{colorScheme, 1u}, {animations, false}},
         {},
         "light",
         "0",
         lightWithMotion,
         0},
        {"overrides that mean nothing are ignored, in one line",
         FakePortal::Settings{{colorScheme, 1u}, {animations, false}},
         {},
         "purple",
         "yes",
         {ColorScheme::dark, true},
         1},
        {"no portal on the bus", std::nullopt, {}, {}, {}, lightWithMotion, 1},
        {"a portal that never answers",
         FakePortal::Settings{{colorScheme, 1u}},
         {.hangs = true},
         {},
         {},
         lightWithMotion,
         1},
        {"overrides hold without a portal", std::nullopt, {}, "dark", "1", {ColorScheme::dark, true}, 1},
    };
}

} // namespace

class DesktopAppearanceTest : public testing::Test {
protected:
    tftest::TemporaryHome home;
    tftest::PrivateSessionBus bus{home.path() / "bus"};
};

TEST_F(DesktopAppearanceTest, FollowsThePortalsSettingsUnlessOverridden) {
    for (const auto& testCase : appearanceCases()) {
        SCOPED_TRACE(testCase.name);
        ScopedVariable scheme("TALLYFERN_COLOR_SCHEME", testCase.schemeVariable);
        ScopedVariable reduce("TALLYFERN_REDUCE_MOTION", testCase.reduceMotionVariable);
        std::optional<FakePortal> portal;
        if (testCase.portal)
            portal.emplace(bus.address(), *testCase.portal, testCase.options);
        testing::internal::CaptureStderr();
        std::optional<Appearance> appearance;
        {
            DesktopAppearance desktop(bus.address(), std::chrono::milliseconds(300));
            appearance = desktop.current();
        }
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(appearance, testCase.expected);
        EXPECT_EQ(lines(said), testCase.linesSaid) << said;
        if (portal && !testCase.options.hangs) {
            auto calls = portal->calls();
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.back(), testCase.options.hasReadOne ? "ReadOne" : "Read");
        }
    }
}

TEST(DesktopAppearanceWithoutBusTest, KeepsTheDefaultsAndSaysSoOnce) {
    tftest::TemporaryHome home;
    ScopedVariable scheme("TALLYFERN_COLOR_SCHEME", std::nullopt);
    ScopedVariable reduce("TALLYFERN_REDUCE_MOTION", "1");
    testing::internal::CaptureStderr();
    std::optional<Appearance> appearance;
    {
        DesktopAppearance desktop("unix:path=" + (home.path() / "no-bus").string());
        appearance = desktop.current();
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(appearance, (Appearance{ColorScheme::light, true}));
    EXPECT_EQ(lines(said), 1u) << said;
}

TEST_F(DesktopAppearanceTest, FollowsChangesOnTheMainQueue) {
    struct Case {
        const char* name;
        std::optional<std::string> schemeVariable;
        // Each change is followed by the one after it; only those that change the appearance are
        // announced, in order.
        std::vector<std::pair<std::pair<std::string, std::string>, FakePortal::Value>> changes;
        std::vector<Appearance> announced;
    };
    const Case cases[] = {
        {"the desktop turns dark, then stops animating",
         {},
         {{colorScheme, 1u}, {animations, false}},
         {{ColorScheme::dark, false}, {ColorScheme::dark, true}}},
        {"a setting that does not change the appearance is not announced",
         {},
         {{{"org.freedesktop.appearance", "accent-color"}, 3u}, {colorScheme, 2u}, {colorScheme, 1u}},
         {{ColorScheme::dark, false}}},
        {"a change under an override is not announced",
         "light",
         {{colorScheme, 1u}, {animations, false}},
         {{ColorScheme::light, true}}},
        {"a change of the wrong type is ignored",
         {},
         {{colorScheme, std::string("dark")}, {colorScheme, true}, {animations, false}},
         {{ColorScheme::light, true}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ScopedVariable scheme("TALLYFERN_COLOR_SCHEME", testCase.schemeVariable);
        ScopedVariable reduce("TALLYFERN_REDUCE_MOTION", std::nullopt);
        FakePortal portal(bus.address(), {{colorScheme, 2u}, {animations, true}}, {});
        DesktopAppearance desktop(bus.address());
        std::vector<Appearance> announced;
        desktop.onChange([&](const Appearance& appearance) {
            announced.push_back(appearance);
            if (announced.size() == testCase.announced.size())
                MainQueue::main().stop();
        });
        for (const auto& [setting, value] : testCase.changes)
            portal.change(setting.first, setting.second, value);
        // Bounded: the handler stops the queue once everything expected has been announced.
        MainQueue::main().asyncAfter(20, [] { MainQueue::main().stop(); });
        MainQueue::main().run();
        EXPECT_EQ(announced, testCase.announced);
        EXPECT_EQ(desktop.current(), testCase.announced.back());
    }
}
