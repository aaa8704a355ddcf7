#pragma once

#include "platform/ui/window/AppHost.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TemporaryHome.h"
#include "tests/window/FakePortal.h"
#include "tests/window/VirtualDisplay.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>

namespace tftest {

inline const std::pair<std::string, std::string> colorSchemeSetting{"org.freedesktop.appearance",
                                                                    "color-scheme"};
inline const std::pair<std::string, std::string> animationsSetting{"org.gnome.desktop.interface",
                                                                   "enable-animations"};

// A private desktop for window tests: an X server, a session bus and a portal that reports a light
// appearance with animations on. Skips the test where Xvfb is not installed.
class DesktopTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of `size` points at scale 1 that follows the private portal.
    platform::AppHostOptions options(platform::CGSize size = {300, 400}, std::string title = "test") const;

    // The desktop decides, not the environment of whoever runs the tests.
    ScopedVariable scheme_{"TALLYFERN_COLOR_SCHEME", std::nullopt};
    ScopedVariable motion_{"TALLYFERN_REDUCE_MOTION", std::nullopt};
    TemporaryHome busFolder_;
    std::optional<VirtualDisplay> display_;
    std::optional<PrivateSessionBus> bus_;
    std::optional<FakePortal> portal_;
};

using NodeTest = std::function<bool(const platform::LayoutNode&)>;
NodeTest withText(const std::string& text);

// A press and release at the centre of the first node that matches, in the window's coordinates,
// as the window system sends them; the host handles them before it returns.
void click(platform::AppHost& app, const NodeTest& matches);
inline void click(platform::AppHost& app, const std::string& text) {
    click(app, withText(text));
}

// The window runs on the real clock: turns the loop until the condition holds, for a few seconds
// at most. Whether it held.
bool runUntil(platform::AppHost& app, const std::function<bool()>& condition, double seconds = 10);
// Lets real time pass with the loop running, so that a presentation's animation ends.
void runFor(platform::AppHost& app, double seconds);

} // namespace tftest
