#include "platform/app/NotificationPermissionPrompt.h"
#include "platform/app/UIWindow.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/ui/Text.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TemporaryHome.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;

namespace {

class PermissionPromptTest : public ::testing::Test {
protected:
    void SetUp() override { tftest::useAppBundle(); }

    // Asks from a background task, as the milestone switch does, and waits for the prompt.
    std::future<bool> request(UIDriver& driver) {
        auto answer = std::async(std::launch::async, [] {
            return UserNotificationCenter::current().requestAuthorization(AuthorizationOptions::alert |
                                                                          AuthorizationOptions::sound);
        });
        for (int round = 0; round < 1000 && !driver.shows("Allow"); ++round) {
            driver.settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        driver.finishAnimations();
        return answer;
    }

    tftest::TemporaryHome home;
    // The headless answer must not be what answers here.
    tftest::ScopedVariable headlessAnswer{"NOTIFICATIONS_AUTHORIZATION", "deny"};
};

TEST_F(PermissionPromptTest, TheAnswerChosenInTheWindowIsGivenAndKept) {
    struct Row {
        const char* button;
        bool granted;
        AuthorizationStatus status;
    };
    for (const auto& row : {Row{"Allow", true, AuthorizationStatus::authorized},
                            Row{"Don't Allow", false, AuthorizationStatus::denied},
                            // Escape closes it without an answer: a dismissed prompt.
                            Row{"Escape", false, AuthorizationStatus::notDetermined}}) {
        SCOPED_TRACE(row.button);
        UserNotificationCenter::current().setAuthorizationStatus(AuthorizationStatus::notDetermined);
        // Declared before the driver, so that a failure ends the request as the prompt goes, rather
        // than waiting for it.
        std::future<bool> answer;
        UIDriver driver(keyWindowRoot(notificationPermissionPrompting(Text("Home"))));
        answer = request(driver);

        driver.expect("\u201CTallyfern\u201D Would Like to Send You Notifications");
        driver.expect(notificationPermissionMessage);
        driver.expect("Don't Allow");
        if (std::string_view(row.button) == "Escape")
            driver.pressEscape();
        else
            driver.tap(row.button);
        driver.finishAnimations();

        driver.expectNo("Allow");
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(answer.get(), row.granted);
        EXPECT_EQ(UserNotificationCenter::current().notificationSettings().authorizationStatus, row.status);
        if (row.status == AuthorizationStatus::notDetermined)
            continue;
        // Asked again, the kept answer stands and nothing is shown.
        EXPECT_EQ(UserNotificationCenter::current().requestAuthorization(AuthorizationOptions::alert),
                  row.granted);
        driver.settle();
        driver.expectNo("Don't Allow");
    }
}

TEST_F(PermissionPromptTest, WithoutThePromptTheHeadlessSettingAnswers) {
    UserNotificationCenter::current().setAuthorizationStatus(AuthorizationStatus::notDetermined);
    {
        UIDriver driver(keyWindowRoot(Text("Home")));
        EXPECT_FALSE(UserNotificationCenter::current().requestAuthorization(AuthorizationOptions::alert));
    }
    EXPECT_EQ(UserNotificationCenter::current().notificationSettings().authorizationStatus,
              AuthorizationStatus::denied);
}

} // namespace
