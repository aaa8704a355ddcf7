// The app's first screens in a real window on a private X server: the search sheet against the
// sample API, and the milestone switch through the permission prompt shown in the window.
#include "app/ChannelSearchView.h"
#include "app/ViewModel.h"
#include "core/ChannelStorageService.h"
#include "core/YouTubeService.h"
#include "customize/MilestoneNotificationsSection.h"
#include "platform/app/NotificationPermissionPrompt.h"
#include "platform/app/UIWindow.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/ui/Views.h"
#include "platform/ui/window/AppHost.h"
#include "tests/app/SearchSheetPresenter.h"
#include "tests/customize/MilestoneScreen.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/ProcessHome.h"
#include "tests/support/SampleAPI.h"
#include "tests/support/ScopedVariable.h"
#include "tests/window/DesktopTest.h"
#include "tests/window/FakePortal.h"
#include "tests/window/SyntheticEvents.h"
#include "tests/window/VirtualDisplay.h"

#include <SDL.h>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using namespace tallyfern;
using tftest::ScopedVariable;

namespace {

testing::Environment* const processHome = testing::AddGlobalTestEnvironment(new tftest::ProcessHome);

using tftest::click;
using tftest::NodeTest;
using tftest::withText;

NodeTest withLabel(const std::string& label) {
    return [label](const LayoutNode& node) { return node.accessibilityLabel == label; };
}
NodeTest ofKind(const std::string& kind) {
    return [kind](const LayoutNode& node) { return node.kind == kind; };
}

const LayoutNode* findNode(AppHost& app, const NodeTest& matches) {
    for (const auto& node : app.host().tree().nodes)
        if (matches(node))
            return &node;
    return nullptr;
}

bool shows(AppHost& app, const std::string& text) {
    return app.host().tree().text(text) != nullptr;
}

} // namespace

class AppScreensWindowTest : public tftest::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        tftest::useAppBundle();
    }
    // A phone-wide window that fits the private display's screen.
    AppHostOptions options() const { return DesktopTest::options({393, 580}, "Tallyfern"); }
};

TEST_F(AppScreensWindowTest, TheSearchSheetFindsAndAddsAChannel) {
    tftest::SampleAPI api;
    ChannelStorageService().storeChannels({});
    auto model = std::make_shared<ViewModel>(std::make_shared<YouTubeService>(),
                                             std::make_shared<ChannelStorageService>());
    auto added = std::make_shared<std::vector<YouTubeChannel>>();
    AppHost app(
        keyWindowRoot(notificationPermissionPrompting(View(tftest::SearchSheetPresenter{model, added}))),
        options());
    std::uint32_t id = app.window().windowID();
    app.runPending();

    click(app, withText("Open Search"));
    ASSERT_TRUE(tftest::runUntil(app, [&] { return !app.host().focusedIdentity().empty(); }))
        << "the field takes the focus once the sheet is open";
    EXPECT_TRUE(shows(app, "Add Channel"));
    EXPECT_TRUE(SDL_IsTextInputActive()) << "the window system's text input follows the focus";

    tftest::push(tftest::typed(id, "garden"));
    ASSERT_TRUE(tftest::runUntil(app, [&] { return shows(app, "garden"); }));
    click(app, withText("Submit"));
    ASSERT_TRUE(tftest::runUntil(app, [&] { return shows(app, "Garden Notes"); })) << app.host().tree();
    EXPECT_TRUE(shows(app, "Tiny Garden Club"));
    EXPECT_FALSE(SDL_IsTextInputActive()) << "a submission hides the keyboard";

    click(app, withLabel("Add Garden Notes"));
    ASSERT_TRUE(tftest::runUntil(app, [&] { return !added->empty() && !shows(app, "Add Channel"); }))
        << app.host().tree();
    EXPECT_TRUE(shows(app, "Followed channels"));

    auto stored = ChannelStorageService().storedChannels();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].channelName, "Garden Notes");
    EXPECT_EQ(stored[0].id.size(), 36u) << "a fresh id";
    ASSERT_EQ(added->size(), 1u);
    EXPECT_EQ(added->front(), stored[0]) << "the screen gets the entry as stored";
}

TEST_F(AppScreensWindowTest, TheMilestoneSwitchAsksForPermissionInTheWindow) {
    struct Row {
        const char* button;
        bool on;
        AuthorizationStatus status;
    };
    for (const auto& row : {Row{"Allow", true, AuthorizationStatus::authorized},
                            Row{"Don't Allow", false, AuthorizationStatus::denied}}) {
        SCOPED_TRACE(row.button);
        UserNotificationCenter::current().setAuthorizationStatus(AuthorizationStatus::notDetermined);
        ScopedVariable headlessAnswer("NOTIFICATIONS_AUTHORIZATION", std::nullopt);
        YouTubeChannel record;
        record.channelName = "Bramble Works";
        record.subCount = "1234";
        record.channelId = "UC0123456789abcdefghijkl";
        auto latest = std::make_shared<YouTubeChannel>(record);
        auto updates = std::make_shared<int>(0);
        AppHost app(
            keyWindowRoot(notificationPermissionPrompting(View(tftest::MilestoneScreen{latest, updates}))),
            options());
        app.runPending();

        const std::string title = "\u201CTallyfern\u201D Would Like to Send You Notifications";
        click(app, ofKind("Switch"));
        ASSERT_TRUE(tftest::runUntil(app, [&] { return shows(app, title); })) << app.host().tree();
        EXPECT_TRUE(shows(app, notificationPermissionMessage));
        EXPECT_FALSE(latest->milestoneEnabled) << "the switch waits for the answer";
        tftest::runFor(app, 0.6); // the alert's entrance

        click(app, withText(row.button));
        ASSERT_TRUE(tftest::runUntil(app, [&] {
            return !shows(app, title) &&
                   UserNotificationCenter::current().notificationSettings().authorizationStatus ==
                       row.status &&
                   latest->milestoneEnabled == row.on;
        })) << app.host().tree();
        tftest::runFor(app, 0.3); // anything else the answer sets off
        EXPECT_EQ(latest->milestoneEnabled, row.on);
        EXPECT_EQ(*updates, row.on ? 1 : 0);
        EXPECT_EQ(shows(app, "You'll be notified when this channel reaches 1,300 subscribers!"), row.on);
        const LayoutNode* toggle = findNode(app, ofKind("Switch"));
        ASSERT_TRUE(toggle);
        EXPECT_EQ(toggle->accessibilityValue, row.on ? "1" : "0");
    }
}
