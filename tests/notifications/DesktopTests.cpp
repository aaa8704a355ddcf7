#include "platform/notifications/NotificationError.h"
#include "platform/notifications/NotificationInbox.h"
#include "platform/notifications/NotificationResponseListener.h"
#include "platform/notifications/desktop/NotificationPoster.h"
#include "tests/notifications/NotificationTestSupport.h"
#include "tests/support/TemporaryHome.h"

#include <condition_variable>
#include <gtest/gtest.h>

using platform::AuthorizationStatus;
using platform::NotificationError;
using platform::NotificationInbox;
using platform::NotificationPoster;
using platform::NotificationResponse;
using platform::NotificationResponseDispatcher;

namespace {

const char* const appIdentifier = "com.mossvale.Tallyfern";

class DesktopTest : public testing::Test {
protected:
    DesktopTest() { center.setAuthorizationStatus(AuthorizationStatus::authorized); }
    void TearDown() override {
        poster.reset();
        unsetenv("NOTIFICATIONS_DELIVERY");
        unsetenv("NOTIFICATION_TEST_COLLECTOR");
    }

    void startPoster(std::chrono::milliseconds callTimeout = std::chrono::seconds(5),
                     NotificationResponseDispatcher dispatcher = {}) {
        NotificationPoster::Options options;
        options.busAddress = bus.address();
        options.callTimeout = callTimeout;
        options.dispatcher = dispatcher;
        poster = NotificationPoster::start(options);
    }

    tftest::TemporaryHome home;
    tftest::PrivateSessionBus bus{home.path() / "bus"};
    platform::UserNotificationCenter& center = platform::UserNotificationCenter::current();
    std::shared_ptr<NotificationPoster> poster;
    NotificationInbox inbox;
};

TEST_F(DesktopTest, NotifyCarriesTheNotificationWithTheDefaultAction) {
    tftest::FakeNotificationServer server(bus.address());
    startPoster();

    center.add(tftest::sampleRequest());

    auto calls = server.waitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].appName, "Tallyfern");
    EXPECT_EQ(calls[0].summary, "Milestone Reached!");
    EXPECT_EQ(calls[0].body, "Sample reached 1,000 subscribers!");
    EXPECT_EQ(calls[0].replacesId, 0u);
    EXPECT_EQ(calls[0].actions, (std::vector<std::string>{"default", "Open"}));
    ASSERT_TRUE(calls[0].hints.count("sound-name"));
    EXPECT_EQ(calls[0].hints.at("sound-name").get<std::string>(), "message-new-instant");
    EXPECT_TRUE(inbox.deliveredNotifications().empty());
}

struct CapabilityCase {
    std::vector<std::string> capabilities;
    std::vector<std::string> actions;
    std::string body;
};

class DesktopCapabilityTest : public DesktopTest, public testing::WithParamInterface<CapabilityCase> {};

TEST_P(DesktopCapabilityTest, WhatIsSentFollowsTheServersCapabilities) {
    tftest::FakeNotificationServer server(bus.address(), {GetParam().capabilities, false});
    startPoster();
    auto request = tftest::sampleRequest();
    request.content.body = "<b>Tom & Jerry</b> reached 10 subscribers!";
    center.add(request);

    auto calls = server.waitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].actions, GetParam().actions);
    EXPECT_EQ(calls[0].body, GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, DesktopCapabilityTest,
    testing::Values(CapabilityCase{{"body"}, {}, "<b>Tom & Jerry</b> reached 10 subscribers!"},
                    CapabilityCase{{"actions", "body", "body-markup"},
                                   {"default", "Open"},
                                   "&lt;b&gt;Tom &amp; Jerry&lt;/b&gt; reached 10 subscribers!"}));

TEST_F(DesktopTest, TheSameIdentifierReplacesTheShownNotification) {
    tftest::FakeNotificationServer server(bus.address());
    startPoster();

    center.add(tftest::sampleRequest("milestone_UC123_1000"));
    center.add(tftest::sampleRequest("milestone_UC123_1000"));
    center.add(tftest::sampleRequest("milestone_UC123_2000"));
    auto calls = server.waitForCalls(3);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].replacesId, calls[0].id);
    EXPECT_EQ(calls[2].replacesId, 0u);

    // Once the user has dismissed it there is nothing left to replace.
    server.closeBeforeNextReply(calls[0], 2);
    center.add(tftest::sampleRequest("milestone_UC123_3000"));
    center.add(tftest::sampleRequest("milestone_UC123_1000"));
    calls = server.waitForCalls(5);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[4].replacesId, 0u);
}

TEST_F(DesktopTest, ATapReachesTheRunningAppWithItsUserInformation) {
    tftest::FakeNotificationServer server(bus.address());
    startPoster();
    auto delegate = std::make_shared<tftest::RecordingDelegate>();
    center.setDelegate(delegate);
    platform::NotificationResponseListener listener(center);

    center.add(tftest::sampleRequest());
    auto calls = server.waitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    server.invokeAction(calls[0], "snooze");
    server.invokeAction(calls[0], "default");
    tftest::runMainQueue();

    ASSERT_EQ(delegate->responses.size(), 1u);
    const auto& response = delegate->responses[0];
    EXPECT_EQ(response.actionIdentifier, NotificationResponse::defaultActionIdentifier);
    EXPECT_EQ(response.notification.request, tftest::sampleRequest());
    EXPECT_EQ(response.notification.request.content.userInfo["type"], "milestone_notification");
    EXPECT_EQ(response.notification.request.content.userInfo["milestone"], 1000);
}

TEST_F(DesktopTest, ATapStartsTheAppWhenItDoesNotRun) {
    tftest::MessageCollector collector(home.path() / "collector");
    setenv("NOTIFICATION_TEST_COLLECTOR", collector.path().c_str(), 1);
    tftest::FakeNotificationServer server(bus.address());
    startPoster(std::chrono::seconds(5),
                NotificationResponseDispatcher(std::chrono::seconds(5), tftest::testToolPath()));
    // The poster tells the observer once the hand-over returns, which may be after the started app
    // has already spoken; the observer's state outlives the test body because the poster does.
    struct Observed {
        std::mutex mutex;
        std::condition_variable changed;
        bool told = false;
        std::optional<NotificationResponseDispatcher::Route> route;
    };
    auto observed = std::make_shared<Observed>();
    poster->setResponseObserver(
        [observed](const std::string& application, const NotificationResponse&, auto taken) {
            std::lock_guard lock(observed->mutex);
            EXPECT_EQ(application, appIdentifier);
            observed->route = taken;
            observed->told = true;
            observed->changed.notify_all();
        });

    center.add(tftest::sampleRequest());
    auto calls = server.waitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    server.invokeAction(calls[0], "default");

    auto messages = collector.waitForMessages(1);
    ASSERT_EQ(messages.size(), 1u);
    auto response =
        NotificationResponse::fromLaunchArguments(messages[0]["arguments"].get<std::vector<std::string>>());
    ASSERT_TRUE(response);
    EXPECT_EQ(response->notification.request, tftest::sampleRequest());
    std::unique_lock lock(observed->mutex);
    ASSERT_TRUE(observed->changed.wait_for(lock, std::chrono::seconds(10), [&] { return observed->told; }));
    EXPECT_EQ(observed->route, NotificationResponseDispatcher::Route::launched);
}

TEST_F(DesktopTest, WithoutAnAnsweringServerTheNotificationGoesToTheInbox) {
    struct Case {
        const char* name;
        bool serverRuns;
        bool hangs;
    };
    const Case cases[] = {{"no server", false, false}, {"hung server", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<tftest::FakeNotificationServer> server;
        if (c.serverRuns)
            server.emplace(bus.address(), tftest::FakeNotificationServer::Options{{"actions"}, c.hangs});
        startPoster(std::chrono::milliseconds(300));

        center.add(tftest::sampleRequest(c.name));

        auto delivered = inbox.deliveredNotifications();
        ASSERT_FALSE(delivered.empty());
        EXPECT_EQ(delivered.back().notification.request.identifier, c.name);
        poster.reset();
    }
}

TEST_F(DesktopTest, AServerThatStopsAnsweringCostsOneTimeOut) {
    tftest::FakeNotificationServer server(bus.address());
    startPoster(std::chrono::milliseconds(300));
    center.add(tftest::sampleRequest("answered"));
    server.hangNotify();

    center.add(tftest::sampleRequest("unanswered"));

    EXPECT_EQ(server.waitForCalls(2).size(), 2u);
    auto delivered = inbox.deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].notification.request.identifier, "unanswered");
}

TEST_F(DesktopTest, DesktopOnlyDeliveryReportsAMissingServer) {
    setenv("NOTIFICATIONS_DELIVERY", "desktop", 1);
    startPoster(std::chrono::milliseconds(300));
    try {
        center.add(tftest::sampleRequest());
        FAIL() << "expected an error";
    } catch (const NotificationError& error) {
        EXPECT_EQ(error.errorCode(), NotificationError::Code::deliveryFailed);
    }
    EXPECT_TRUE(inbox.deliveredNotifications().empty());
}

TEST(DesktopBusTest, WithoutABusTheNotificationGoesToTheInbox) {
    tftest::TemporaryHome home;
    auto& center = platform::UserNotificationCenter::current();
    center.setAuthorizationStatus(AuthorizationStatus::authorized);
    NotificationPoster::Options options;
    options.busAddress = "unix:path=" + (home.path() / "no-bus").string();
    auto poster = NotificationPoster::start(options);

    center.add(tftest::sampleRequest());
    EXPECT_EQ(NotificationInbox().deliveredNotifications().size(), 1u);
}

} // namespace
