#include "core/AnalyticsService.h"
#include "core/AppGroup.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/network/URLSession.h"
#include "tests/store/ChildProcess.h"
#include "tests/store/DatabaseDamage.h"
#include "tests/support/SampleAPI.h"
#include "tests/support/TemporaryHome.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

using platform::AnalyticsRecorder;
using tallyfern::AnalyticsService;
using tallyfern::AppGroup;
using tftest::ChildProcess;

namespace {

const char* token = "0123456789abcdef0123456789abcdef";

// Runs the extension's side until it has confirmed `confirmations` events, then kills it.
long handOverAndKill(int confirmations) {
    ChildProcess extension(
        {tftest::helperPath("analytics_helper"), TF_EXTENSION_BUNDLE, "hand-over", "100000"});
    long confirmed = -1;
    for (int i = 0; i < confirmations; ++i) {
        auto line = extension.readLine();
        if (!line)
            return -1;
        confirmed = std::stol(line->substr(std::string("recorded ").size()));
    }
    extension.kill(SIGKILL);
    EXPECT_EQ(extension.wait(), -SIGKILL);
    return confirmed;
}

std::size_t handedOverCount() {
    return AnalyticsRecorder(AnalyticsRecorder::sharedQueuePath(AppGroup::identifier)).queuedCount();
}

// The extension's events as the server received them: each widget kind it sent, in order, and
// whether every batch carried the app's token.
struct Received {
    std::vector<std::string> widgetKinds;
    bool allWithToken = true;
};

// The events the sample API counted, each once.
Received received(const tftest::SampleAPI& api) {
    auto [body, response] =
        platform::URLSession::shared().data(*platform::URL::string(api.origin() + "/_track"));
    Received result;
    auto summary = platform::parseJSON(body);
    for (const auto& event : summary["events"]) {
        if (event["properties"]["token"] != token)
            result.allWithToken = false;
        if (event["event"] == "widget_manual_refresh.tapped")
            result.widgetKinds.push_back(event["properties"]["widgetKind"].get<std::string>());
    }
    return result;
}

TEST(AnalyticsHandOverTest, TheExtensionsEventsOutliveItsKillAndGoOutWithTheAppsToken) {
    tftest::TemporaryHome home;
    long confirmed = handOverAndKill(300);
    ASSERT_GE(confirmed, 299);
    EXPECT_GT(static_cast<long>(handedOverCount()), confirmed);
    EXPECT_EQ(AnalyticsRecorder(AnalyticsRecorder::defaultDatabasePath()).queuedCount(), 0u)
        << "nothing lands in the app's own queue before the app takes it in";

    tftest::SampleAPI api({"--analytics-token", token});
    api.control("status=503&only=track");
    setenv("TALLYFERN_ANALYTICS_ENDPOINT", (api.origin() + "/track").c_str(), 1);
    AnalyticsService::initializeRecorder(token);
    unsetenv("TALLYFERN_ANALYTICS_ENDPOINT");
    auto& recorder = AnalyticsRecorder::mainInstance();
    EXPECT_FALSE(recorder.flushNow());
    auto waiting = handedOverCount();
    EXPECT_GT(static_cast<long>(waiting), confirmed) << "a refused batch stays in the shared queue";

    api.control("status=0");
    EXPECT_TRUE(recorder.flushNow());
    EXPECT_EQ(handedOverCount(), 0u);
    EXPECT_EQ(recorder.queuedCount(), 0u);

    auto result = received(api);
    EXPECT_TRUE(result.allWithToken);
    // Every handed-over event is counted once, in order, whatever was sent again.
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < waiting; ++i)
        expected.push_back(std::to_string(i));
    EXPECT_EQ(result.widgetKinds, expected);
}

TEST(AnalyticsHandOverTest, TheHandingOverRecorderSendsNothingItself) {
    tftest::TemporaryHome home;
    tftest::useExtensionBundle();
    AnalyticsService::initializeExtensionRecorder();
    auto& recorder = AnalyticsRecorder::mainInstance();
    EXPECT_TRUE(recorder.isSetUp());
    EXPECT_FALSE(recorder.setUp({token, true, 0, "http://127.0.0.1:9/track", "", ""}));
    AnalyticsService::shared().trackChannelFetchFailed("offline");
    EXPECT_FALSE(recorder.flushNow());
    EXPECT_EQ(handedOverCount(), 1u);
    EXPECT_EQ(AnalyticsRecorder(AnalyticsRecorder::defaultDatabasePath()).queuedCount(), 0u);
    tftest::useAppBundle();
}

TEST(AnalyticsQueueDamageTest, ADamagedQueueIsKeptAsideAndRecordingGoesOn) {
    tftest::TemporaryHome home;
    auto path = home.path() / "events.sqlite";
    {
        AnalyticsRecorder before(path);
        for (int i = 0; i < 300; ++i)
            before.track("before.damage", {{"index", i}});
    }
    auto damaged = tftest::damageDatabase(path, "events");

    testing::internal::CaptureStderr();
    AnalyticsRecorder after(path);
    after.track("after.damage");
    auto events = after.queuedEvents();
    auto errors = testing::internal::GetCapturedStderr();

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "after.damage");
    auto aside = tftest::keptAside(path);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(tftest::fileContents(aside[0]), damaged);
    EXPECT_NE(errors.find("kept as " + aside[0].string()), std::string::npos) << errors;
}

} // namespace
