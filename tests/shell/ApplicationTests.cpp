/*
 * Drives the platform application shell through recording delegates, and each callback appends to
 * the shared calls log. The post helper clears that log, posts a notification and drains the main
 * queue, so it returns only what that notification caused. The tests cover launch, scene
 * connection, focus and visibility changes and teardown. They also cover a link in the launch
 * options, an unknown delegate class, a key window that shows the root controller, and later
 * activation requests that raise the window before delivering a link or a tap. The last tests
 * check the JSON form of ActivationRequest and the single-listener handoff of ApplicationInstance.
 */
#include "platform/app/ApplicationInstance.h"
#include "platform/app/RunningApplication.h"
#include "platform/app/UIHostingController.h"
#include "platform/foundation/MainQueue.h"
#include "platform/notifications/NotificationError.h"
#include "platform/notifications/NotificationResponseListener.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/ui/Text.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/platformapp/FakePrograms.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using Log = std::vector<std::string>;
// The log is global and outlives each test, so every test clears it before the stretch it
// compares.
Log calls;

class RecordingSceneDelegate : public UISceneDelegate {
public:
    void willConnectTo(const std::shared_ptr<UIScene>& scene, const UISceneSession&,
                       const UISceneConnectionOptions& options) override {
        // The number of URL contexts lets a test tell a launch by link (1) from a plain launch
        // (0).
        calls.push_back("willConnectTo " + std::to_string(options.urlContexts.size()));
        // Only a window scene gets a window, and its root shows "Recorded root", which the
        // key-window test looks for.
        if (auto windows = std::dynamic_pointer_cast<UIWindowScene>(scene)) {
            auto window = std::make_shared<UIWindow>();
            window->setRootViewController(std::make_shared<UIHostingController>(Text("Recorded root")));
            windows->windows.push_back(window);
        }
    }
    void openURLContexts(const std::shared_ptr<UIScene>&, const std::vector<URL>& urls) override {
        // Only the first URL is logged; the tests deliver a single link each time.
        calls.push_back("openURLContexts " + urls.front().absoluteString());
    }
    void willEnterForeground(const std::shared_ptr<UIScene>&) override {
        calls.push_back("willEnterForeground");
    }
    void didBecomeActive(const std::shared_ptr<UIScene>&) override { calls.push_back("didBecomeActive"); }
    void willResignActive(const std::shared_ptr<UIScene>&) override { calls.push_back("willResignActive"); }
    void didEnterBackground(const std::shared_ptr<UIScene>&) override {
        calls.push_back("didEnterBackground");
    }
    void didDisconnect(const std::shared_ptr<UIScene>&) override { calls.push_back("didDisconnect"); }
};

class RecordingAppDelegate : public UIApplicationDelegate {
public:
    explicit RecordingAppDelegate(std::string sceneClass) : sceneClass_(std::move(sceneClass)) {}
    bool didFinishLaunching(UIApplication&,
                            const std::optional<UIApplicationLaunchOptions>& options) override {
        // A launch with connection options reports "with options" and a plain launch reports
        // "alone".
        calls.push_back(std::string("didFinishLaunching ") + (options ? "with options" : "alone"));
        return true;
    }
    UISceneConfiguration configurationForConnecting(UIApplication&, const UISceneSession& session,
                                                    const UISceneConnectionOptions&) override {
        calls.push_back("configurationForConnecting");
        // The configuration names sceneClass_, so a test can pass an unregistered name and reach
        // the error path.
        return {"Recording", session.role, sceneClass_};
    }
    void didDiscardSceneSessions(UIApplication&, const std::vector<UISceneSession>& sessions) override {
        calls.push_back("didDiscardSceneSessions " + std::to_string(sessions.size()));
    }

private:
    std::string sceneClass_;
};

// Registers RecordingSceneDelegate under its name each time it is called, then returns the factory
// that RunningApplication uses to build the app delegate; the default class name resolves to that
// registration.
RunningApplication::DelegateFactory recordingApp(std::string sceneClass = "RecordingSceneDelegate") {
    SceneDelegateClasses::add("RecordingSceneDelegate",
                              [] { return std::make_shared<RecordingSceneDelegate>(); });
    return [sceneClass] { return std::make_unique<RecordingAppDelegate>(sceneClass); };
}

Log post(std::string_view name) {
    // Clearing first leaves only the callbacks caused by this notification and by what the main
    // queue then ran.
    calls.clear();
    NotificationCenter::defaultCenter().post(name);
    MainQueue::main().runUntilIdle();
    return calls;
}

TEST(RunningApplicationTest, LaunchesConnectsAndFollowsTheWindowsFocusAndVisibility) {
    calls.clear();
    {
        RunningApplication app(recordingApp(), {}, ReviewPrompting::recorded);
        EXPECT_EQ(calls, (Log{"didFinishLaunching alone", "configurationForConnecting", "willConnectTo 0",
                              "willEnterForeground", "didBecomeActive"}));

        using namespace NotificationNames;
        EXPECT_EQ(post(applicationWillResignActive), Log{"willResignActive"});
        // A second resign while already inactive produces no callback.
        EXPECT_EQ(post(applicationWillResignActive), Log{});
        // Focus back without having been out of sight: active again, not a new foreground stay.
        EXPECT_EQ(post(applicationWillEnterForeground), Log{"didBecomeActive"});
        // Going to the background from the active state first resigns active and then enters the
        // background.
        EXPECT_EQ(post(applicationDidEnterBackground), (Log{"willResignActive", "didEnterBackground"}));
        EXPECT_EQ(post(applicationWillEnterForeground), (Log{"willEnterForeground", "didBecomeActive"}));
        // Clearing here leaves only the teardown callbacks for the check after the block.
        calls.clear();
    }
    EXPECT_EQ(calls, (Log{"didDisconnect", "didDiscardSceneSessions 1"}));
}

TEST(RunningApplicationTest, ALaunchByALinkPassesItInTheOptions) {
    calls.clear();
    UISceneConnectionOptions options;
    options.urlContexts.push_back(*URL::string("tallyfern://UCx"));
    RunningApplication app(recordingApp(), options, ReviewPrompting::recorded);
    // The second entry is configurationForConnecting, and the third shows that one URL context
    // reached willConnectTo.
    EXPECT_EQ(calls[0], "didFinishLaunching with options");
    EXPECT_EQ(calls[2], "willConnectTo 1");
}

TEST(RunningApplicationTest, AConfigurationWithoutAKnownDelegateIsAnError) {
    // RunningApplication throws when no scene delegate is registered under the configured class
    // name.
    EXPECT_THROW(RunningApplication(recordingApp("NoSuchDelegate"), {}, ReviewPrompting::recorded),
                 std::runtime_error);
}

TEST(RunningApplicationTest, TheWindowShowsTheRootControllersViewAsTheKeyWindow) {
    RunningApplication app(recordingApp(), {}, ReviewPrompting::recorded);
    UIDriver driver(app.rootView());
    driver.expect("Recorded root");
    auto scenes = UIApplication::shared().connectedScenes();
    ASSERT_EQ(scenes.size(), 1u);
    // The application reports exactly one connected scene, and it is the one RunningApplication
    // created.
    EXPECT_EQ(scenes.front(), app.scene());
    EXPECT_TRUE(app.scene()->windows.front()->isKeyWindow);
}

class RecordingCenterDelegate : public UserNotificationCenterDelegate {
public:
    // willPresent never calls its completion; only taps are looked at here.
    void willPresent(const UserNotification&, std::function<void(PresentationOptions)>) override {}
    void didReceive(const NotificationResponse& response, std::function<void()> done) override {
        calls.push_back("didReceive " + response.notification.request.identifier);
        // Calling done completes the handling of the response.
        done();
    }
};

TEST(RunningApplicationTest, ALaterStartRaisesTheWindowThenDeliversItsLinkOrTap) {
    RunningApplication app(recordingApp(), {}, ReviewPrompting::recorded);
    auto center = std::make_shared<RecordingCenterDelegate>();
    UserNotificationCenter::current().setDelegate(center);
    // The raise hook logs its call, so the order of raising and delivery can be compared.
    app.setRaiseWindow([] { calls.push_back("raise"); });

    calls.clear();
    // Each request raises the window first. A link then goes to openURLContexts, a response goes
    // to the notification center delegate, and an empty request only raises.
    app.handle({URL::string("tallyfern://UCy?widgetType=a"), std::nullopt});
    NotificationResponse response;
    response.notification.request.identifier = "tap-1";
    app.handle({std::nullopt, response});
    app.handle({});
    // Draining the queue lets any queued delivery finish before the log is compared.
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(calls, (Log{"raise", "openURLContexts tallyfern://UCy?widgetType=a", "raise",
                          "didReceive tap-1", "raise"}));
}

TEST(ActivationRequestTest, TravelsAsTheMessagesTheNotificationHostAlsoSends) {
    NotificationResponse response;
    response.notification.request.identifier = "n";
    const std::vector<ActivationRequest> requests = {
        {}, {URL::string("tallyfern://UCz?widgetType=b"), std::nullopt}, {std::nullopt, response}};
    for (const auto& request : requests)
        EXPECT_EQ(ActivationRequest::decode(request.encode()), request) << request.encode().dump();
    // A bare activation still encodes as an object, with "activate" set to true.
    EXPECT_EQ(ActivationRequest{}.encode(), (JSON{{"activate", true}}));
    EXPECT_TRUE(ActivationRequest{}.encode().is_object());
    // A request carrying a response encodes only the response key, with no url or activate entry.
    EXPECT_EQ(requests[2].encode(), (JSON{{"response", response.encode()}}));

    // Each of these texts must throw DecodingError: a non-object, an empty object, a url that is
    // not a valid link or not a string, activate set to false, and an empty response.
    for (const auto* text : {"[]", "{}", R"({"url": "no url"})", R"({"url": 3})", R"({"activate": false})",
                             R"({"response": {}})"})
        EXPECT_THROW(ActivationRequest::decode(JSON::parse(text)), DecodingError) << text;
}

TEST(ApplicationInstanceTest, OneProcessListensAndLaterStartsHandTheirRequestToIt) {
    tftest::TemporaryHome home;
    const std::string id = "com.example.ShellTest";
    // No process listens yet, so handing the request over fails and returns false.
    EXPECT_FALSE(ApplicationInstance::handToRunning(id, {}));

    std::vector<ActivationRequest> received;
    ApplicationInstance running(
        id, [&received](const ActivationRequest& request) { received.push_back(request); });
    // While the first instance listens, a second one with the same identifier throws
    // NotificationError.
    EXPECT_THROW(ApplicationInstance(id, [](const auto&) {}), NotificationError);

    ActivationRequest request{URL::string("tallyfern://UCq?widgetType=c"), std::nullopt};
    EXPECT_TRUE(ApplicationInstance::handToRunning(id, request));
    // Nonsense is refused without disturbing the app.
    auto reply = exchangeLocalMessage(NotificationResponseListener::socketPath(id), JSON{{"what", 1}},
                                      std::chrono::seconds(2));
    EXPECT_TRUE(reply.contains("error")) << reply.dump();
    // Requests reach the handler through the main queue, so the test waits until one arrives; only
    // the valid request is received.
    ASSERT_TRUE(tftest::runMainQueueUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<ActivationRequest>{request});
}

} // namespace
