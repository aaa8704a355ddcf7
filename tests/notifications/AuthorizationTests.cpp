#include "platform/foundation/FileLocations.h"
#include "platform/notifications/Authorization.h"
#include "platform/notifications/NotificationApplication.h"
#include "platform/notifications/NotificationError.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "tests/support/TemporaryHome.h"

#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using platform::AuthorizationOptions;
using platform::AuthorizationStatus;
using platform::NotificationError;

namespace {

class AuthorizationTest : public testing::Test {
protected:
    void TearDown() override {
        unsetenv("NOTIFICATIONS_AUTHORIZATION");
        tftest::useAppBundle();
    }

    AuthorizationStatus status() const { return center.notificationSettings().authorizationStatus; }

    tftest::TemporaryHome home;
    platform::UserNotificationCenter center;
    const AuthorizationOptions options =
        AuthorizationOptions::alert | AuthorizationOptions::badge | AuthorizationOptions::sound;
};

TEST_F(AuthorizationTest, StatusBelongsToTheAppAndItsExtensionShareIt) {
    EXPECT_EQ(status(), AuthorizationStatus::notDetermined);
    center.setAuthorizationStatus(AuthorizationStatus::denied);

    tftest::useExtensionBundle();
    EXPECT_EQ(platform::NotificationApplication::current().identifier, "com.mossvale.Tallyfern");
    EXPECT_EQ(status(), AuthorizationStatus::denied);
    center.setAuthorizationStatus(AuthorizationStatus::ephemeral);

    tftest::useAppBundle();
    EXPECT_EQ(status(), AuthorizationStatus::ephemeral);
    EXPECT_EQ(platform::AuthorizationStore().status("com.example.Other"), AuthorizationStatus::notDetermined);
}

TEST_F(AuthorizationTest, HeadlessRequestIsAnsweredByTheSetting) {
    struct Case {
        const char* setting;
        bool granted;
        AuthorizationStatus kept;
    };
    const Case cases[] = {
        {"allow", true, AuthorizationStatus::authorized},
        {"deny", false, AuthorizationStatus::denied},
        {nullptr, false, AuthorizationStatus::notDetermined},
        {"yes please", false, AuthorizationStatus::notDetermined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(no setting)");
        platform::AuthorizationStore().setStatus("com.mossvale.Tallyfern",
                                                 AuthorizationStatus::notDetermined);
        if (c.setting)
            setenv("NOTIFICATIONS_AUTHORIZATION", c.setting, 1);
        else
            unsetenv("NOTIFICATIONS_AUTHORIZATION");
        EXPECT_EQ(center.requestAuthorization(options), c.granted);
        EXPECT_EQ(status(), c.kept);
    }
}

TEST_F(AuthorizationTest, DecidedStatusAnswersWithoutAsking) {
    int prompts = 0;
    center.setPromptHandler([&](auto&, auto, auto answer) {
        ++prompts;
        answer(true);
    });
    const std::pair<AuthorizationStatus, bool> cases[] = {
        {AuthorizationStatus::authorized, true},
        {AuthorizationStatus::provisional, true},
        {AuthorizationStatus::ephemeral, true},
        {AuthorizationStatus::denied, false},
    };
    for (auto [decided, granted] : cases) {
        center.setAuthorizationStatus(decided);
        EXPECT_EQ(center.requestAuthorization(options), granted) << toString(decided);
        EXPECT_EQ(status(), decided);
    }
    EXPECT_EQ(prompts, 0);
}

TEST_F(AuthorizationTest, PromptIsAnsweredLaterFromAnotherThread) {
    // The handler wins over the headless setting once the view layer has installed it.
    setenv("NOTIFICATIONS_AUTHORIZATION", "deny", 1);
    std::promise<std::function<void(bool)>> shown;
    center.setPromptHandler([&](const platform::NotificationApplication& application,
                                AuthorizationOptions asked, std::function<void(bool)> answer) {
        EXPECT_EQ(application.identifier, "com.mossvale.Tallyfern");
        EXPECT_EQ(asked, options);
        shown.set_value(std::move(answer));
    });
    std::thread user([&] { shown.get_future().get()(true); });

    EXPECT_TRUE(center.requestAuthorization(options));
    user.join();
    EXPECT_EQ(status(), AuthorizationStatus::authorized);
}

TEST_F(AuthorizationTest, DismissedPromptGrantsNothingAndAsksAgainNextTime) {
    int prompts = 0;
    center.setPromptHandler([&](auto&, auto, auto) { ++prompts; });

    EXPECT_FALSE(center.requestAuthorization(options));
    EXPECT_EQ(status(), AuthorizationStatus::notDetermined);
    EXPECT_FALSE(center.requestAuthorization(options));
    EXPECT_EQ(prompts, 2);
}

TEST_F(AuthorizationTest, AnswerThatCannotBeKeptIsAnError) {
    // A file where the state folder should be makes every write fail, even for root.
    std::ofstream(platform::FileLocations::hostStateDirectory() / "notifications") << "in the way";
    setenv("NOTIFICATIONS_AUTHORIZATION", "allow", 1);

    try {
        center.requestAuthorization(options);
        FAIL() << "expected an error";
    } catch (const NotificationError& error) {
        EXPECT_EQ(error.errorCode(), NotificationError::Code::storageFailed);
        EXPECT_FALSE(error.localizedDescription().empty());
    }
    EXPECT_EQ(status(), AuthorizationStatus::notDetermined);
}

TEST_F(AuthorizationTest, UnreadableStoreReadsAsNotDeterminedAndIsReplaced) {
    auto file = platform::FileLocations::hostStateDirectory() / "notifications" / "authorization.json";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "{\"com.mossvale.Tallyfern\": ";
    EXPECT_EQ(status(), AuthorizationStatus::notDetermined);

    center.setAuthorizationStatus(AuthorizationStatus::provisional);
    EXPECT_EQ(status(), AuthorizationStatus::provisional);
}

} // namespace
