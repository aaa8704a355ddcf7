#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Task.h"
#include "platform/notifications/NotificationError.h"
#include "platform/notifications/NotificationInbox.h"
#include "platform/notifications/NotificationResponseListener.h"
#include "tests/notifications/NotificationTestSupport.h"
#include "tests/support/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>

using platform::AuthorizationStatus;
using platform::NotificationError;
using platform::NotificationInbox;
using platform::NotificationResponse;
using platform::NotificationResponseDispatcher;
using Code = platform::NotificationError::Code;

namespace {

const char* const appIdentifier = "com.mossvale.Tallyfern";

class CenterDeliveryTest : public testing::Test {
protected:
    CenterDeliveryTest() { center.setAuthorizationStatus(AuthorizationStatus::authorized); }
    void TearDown() override {
        unsetenv("NOTIFICATIONS_DELIVERY");
        tftest::useAppBundle();
    }

    tftest::TemporaryHome home;
    platform::ScopedTestClock clock;
    platform::UserNotificationCenter center;
    NotificationInbox inbox;
};

TEST_F(CenterDeliveryTest, WithoutAHostTheNotificationWaitsInTheInbox) {
    center.add(tftest::sampleRequest());

    auto delivered = inbox.deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].applicationIdentifier, appIdentifier);
    EXPECT_EQ(delivered[0].notification.request, tftest::sampleRequest());
    EXPECT_EQ(delivered[0].notification.date, clock->now());
}

TEST_F(CenterDeliveryTest, TheExtensionPostsForItsApp) {
    tftest::useExtensionBundle();
    center.add(tftest::sampleRequest());

    auto delivered = inbox.deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].applicationIdentifier, appIdentifier);
}

TEST_F(CenterDeliveryTest, RefusedRequestsAreErrorsAndDeliverNothing) {
    struct Case {
        const char* name;
        AuthorizationStatus status;
        std::string identifier;
        Code expected;
    };
    const Case cases[] = {
        {"denied", AuthorizationStatus::denied, "milestone_UC1_10", Code::notificationsNotAllowed},
        {"never asked", AuthorizationStatus::notDetermined, "milestone_UC1_10",
         Code::notificationsNotAllowed},
        {"no identifier", AuthorizationStatus::authorized, "", Code::invalidRequest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        center.setAuthorizationStatus(c.status);
        try {
            center.add(tftest::sampleRequest(c.identifier));
            ADD_FAILURE() << "expected an error";
        } catch (const NotificationError& error) {
            EXPECT_EQ(error.errorCode(), c.expected);
        }
    }
    EXPECT_TRUE(inbox.deliveredNotifications().empty());
}

TEST_F(CenterDeliveryTest, DesktopOnlyDeliveryWithoutAHostIsAnError) {
    setenv("NOTIFICATIONS_DELIVERY", "desktop", 1);
    try {
        center.add(tftest::sampleRequest());
        FAIL() << "expected an error";
    } catch (const NotificationError& error) {
        EXPECT_EQ(error.errorCode(), Code::hostNotAnswering);
    }
    EXPECT_TRUE(inbox.deliveredNotifications().empty());
}

TEST_F(CenterDeliveryTest, TheAppsDelegateDecidesForegroundPresentationOnTheMainQueue) {
    auto delegate = std::make_shared<tftest::RecordingDelegate>();
    center.setDelegate(delegate);
    const std::pair<platform::PresentationOptions, std::size_t> cases[] = {
        {{}, 0},
        {platform::PresentationOptions::sound | platform::PresentationOptions::badge, 0},
        {platform::PresentationOptions::list, 1},
        {platform::PresentationOptions::banner | platform::PresentationOptions::sound, 2},
    };
    for (auto [options, deliveredCount] : cases) {
        delegate->presentation = options;
        platform::Task::detached(
            [&] { center.add(tftest::sampleRequest("id-" + std::to_string(options.rawValue))); });
        platform::MainQueue::main().runUntilIdle();
        EXPECT_EQ(inbox.deliveredNotifications().size(), deliveredCount) << options.rawValue;
    }
    EXPECT_EQ(delegate->presented.size(), 4u);
    EXPECT_EQ(delegate->presented[0].request.identifier, "id-0");
    // What the app's delegate answers with: banner, list and sound.
    EXPECT_EQ((platform::PresentationOptions::banner | platform::PresentationOptions::list |
               platform::PresentationOptions::sound)
                  .rawValue,
              26u);
}

TEST(NotificationInboxTest, SameIdentifierReplacesAndListingCanBeNarrowed) {
    tftest::TemporaryHome home;
    NotificationInbox inbox;
    auto notification = [](const std::string& identifier, const std::string& title) {
        auto request = tftest::sampleRequest(identifier);
        request.content.title = title;
        return platform::UserNotification{{1000}, request};
    };
    inbox.add("com.example.One", notification("a", "first"));
    inbox.add("com.example.One", notification("b", "second"));
    inbox.add("com.example.Two", notification("a", "other app"));
    inbox.add("com.example.One", notification("a", "replacement"));

    auto titles = [](const std::vector<platform::DeliveredNotification>& entries) {
        std::vector<std::string> list;
        for (const auto& entry : entries)
            list.push_back(entry.notification.request.content.title);
        return list;
    };
    EXPECT_EQ(titles(inbox.deliveredNotifications()),
              (std::vector<std::string>{"second", "other app", "replacement"}));
    EXPECT_EQ(titles(inbox.deliveredNotifications("com.example.One")),
              (std::vector<std::string>{"second", "replacement"}));

    auto removed = inbox.remove("a", "com.example.Two");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->notification.request.content.title, "other app");
    EXPECT_FALSE(inbox.remove("a", "com.example.Two"));
    EXPECT_EQ(titles(inbox.deliveredNotifications()), (std::vector<std::string>{"second", "replacement"}));
}

TEST(NotificationInboxTest, UnreadableEntriesAreLeftOut) {
    tftest::TemporaryHome home;
    auto file = platform::FileLocations::hostStateDirectory() / "notifications" / "inbox.json";
    std::filesystem::create_directories(file.parent_path());
    NotificationInbox inbox;

    std::ofstream(file) << "[{\"application\": 5}, ";
    EXPECT_TRUE(inbox.deliveredNotifications().empty());

    platform::JSON good =
        platform::DeliveredNotification{appIdentifier, {{5}, tftest::sampleRequest()}}.encode();
    std::ofstream(file, std::ios::trunc) << platform::JSON::array({{{"application", "x"}}, good, 42}).dump();
    auto entries = inbox.deliveredNotifications();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].notification.request, tftest::sampleRequest());

    inbox.add(appIdentifier, {{6}, tftest::sampleRequest("next")});
    EXPECT_EQ(inbox.deliveredNotifications().size(), 2u);
}

class InboxOpenTest : public testing::Test {
protected:
    InboxOpenTest() { inbox.add(appIdentifier, notification); }
    void TearDown() override { unsetenv("NOTIFICATION_TEST_COLLECTOR"); }

    tftest::TemporaryHome home;
    NotificationInbox inbox;
    platform::UserNotification notification{{1'767'225'600}, tftest::sampleRequest()};
    NotificationResponse expected{NotificationResponse::defaultActionIdentifier, notification};
};

TEST_F(InboxOpenTest, OpeningWakesTheRunningApp) {
    platform::UserNotificationCenter center;
    auto delegate = std::make_shared<tftest::RecordingDelegate>();
    center.setDelegate(delegate);
    platform::NotificationResponseListener listener(center, appIdentifier);

    EXPECT_EQ(inbox.open(notification.request.identifier), NotificationResponseDispatcher::Route::woken);
    tftest::runMainQueue();

    ASSERT_EQ(delegate->responses.size(), 1u);
    EXPECT_EQ(delegate->responses[0], expected);
    EXPECT_EQ(delegate->responses[0].notification.request.content.userInfo["channelId"], "UC123");
    EXPECT_TRUE(inbox.deliveredNotifications().empty());
}

TEST_F(InboxOpenTest, OpeningStartsTheAppWhenItDoesNotRun) {
    tftest::MessageCollector collector(home.path() / "collector");
    setenv("NOTIFICATION_TEST_COLLECTOR", collector.path().c_str(), 1);
    NotificationResponseDispatcher dispatcher(std::chrono::seconds(5), tftest::testToolPath());

    EXPECT_EQ(inbox.open(notification.request.identifier, appIdentifier, dispatcher),
              NotificationResponseDispatcher::Route::launched);

    auto messages = collector.waitForMessages(1);
    ASSERT_EQ(messages.size(), 1u);
    auto arguments = messages[0]["arguments"].get<std::vector<std::string>>();
    ASSERT_EQ(arguments.size(), 3u);
    EXPECT_EQ(arguments[1], "--notification-response");
    EXPECT_EQ(NotificationResponse::fromLaunchArguments(arguments), expected);
    EXPECT_TRUE(inbox.deliveredNotifications().empty());
}

TEST_F(InboxOpenTest, AFailedHandOverKeepsTheNotification) {
    NotificationResponseDispatcher dispatcher(std::chrono::seconds(5), home.path() / "no-such-app");
    try {
        inbox.open(notification.request.identifier, {}, dispatcher);
        FAIL() << "expected an error";
    } catch (const NotificationError& error) {
        EXPECT_EQ(error.errorCode(), Code::launchFailed);
    }
    EXPECT_EQ(inbox.deliveredNotifications().size(), 1u);

    try {
        inbox.open("no-such-notification", {}, dispatcher);
        FAIL() << "expected an error";
    } catch (const NotificationError& error) {
        EXPECT_EQ(error.errorCode(), Code::invalidRequest);
    }
}

TEST(NotificationResponseTest, ResponsesBeforeTheDelegateWaitForIt) {
    platform::UserNotificationCenter center;
    NotificationResponse response{NotificationResponse::defaultActionIdentifier,
                                  {{7}, tftest::sampleRequest()}};
    center.deliverResponse(response);

    auto delegate = std::make_shared<tftest::RecordingDelegate>();
    center.setDelegate(delegate);
    platform::MainQueue::main().runUntilIdle();
    ASSERT_EQ(delegate->responses.size(), 1u);
    EXPECT_EQ(delegate->responses[0], response);
}

TEST(NotificationResponseTest, LaunchArgumentsCarryAResponseOrNothing) {
    NotificationResponse response{NotificationResponse::defaultActionIdentifier,
                                  {{7}, tftest::sampleRequest()}};
    auto json = platform::encodeJSON(response.encode());
    struct Case {
        std::vector<std::string> arguments;
        bool found;
    };
    const Case cases[] = {
        {{"app", "--notification-response", json}, true},
        {{"app", "tallyfern://UC1", "--notification-response", json}, true},
        {{"app", "--notification-response"}, false},
        {{"app", "--notification-response", "{not json"}, false},
        {{"app", "--notification-response", "{\"actionIdentifier\": 1}"}, false},
        {{"app"}, false},
    };
    for (const auto& c : cases) {
        auto parsed = NotificationResponse::fromLaunchArguments(c.arguments);
        EXPECT_EQ(parsed.has_value(), c.found) << c.arguments.back();
        if (c.found && parsed) {
            EXPECT_EQ(*parsed, response);
        }
    }
}

} // namespace
