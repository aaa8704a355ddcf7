#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"
#include "tests/store/ChildProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TemporaryHome.h"

#include <csignal>
#include <gtest/gtest.h>

using platform::AnalyticsEvent;
using platform::AnalyticsProperties;
using platform::AnalyticsRecorder;
using platform::AnalyticsValue;
using platform::JSON;

namespace {

// Keeps every batch it is handed and answers as the test says.
class RecordingSender : public platform::AnalyticsSender {
public:
    struct Sent {
        std::string serverURL, token;
        JSON batch;
    };

    bool send(const std::string& serverURL, const std::string& token, const platform::Data& batch) override {
        std::lock_guard lock(mutex);
        sent.push_back({serverURL, token, platform::parseJSON(batch)});
        return accepts;
    }

    std::vector<std::string> sentNames() {
        std::lock_guard lock(mutex);
        std::vector<std::string> names;
        for (const auto& s : sent)
            for (const auto& event : s.batch["events"])
                names.push_back(event["event"].get<std::string>());
        return names;
    }

    std::mutex mutex;
    std::vector<Sent> sent;
    bool accepts = true;
};

AnalyticsRecorder::Configuration manualFlushing(std::string serverURL = "https://analytics.example/track") {
    AnalyticsRecorder::Configuration configuration;
    configuration.token = "0123456789abcdef0123456789abcdef";
    configuration.trackAutomaticEvents = false;
    configuration.flushInterval = 0;
    configuration.serverURL = std::move(serverURL);
    return configuration;
}

std::vector<std::string> names(const std::vector<AnalyticsEvent>& events) {
    std::vector<std::string> result;
    for (const auto& event : events)
        result.push_back(event.name);
    return result;
}

class AnalyticsRecorderTest : public testing::Test {
protected:
    tftest::TemporaryHome home;
    std::shared_ptr<RecordingSender> sender = std::make_shared<RecordingSender>();
    AnalyticsRecorder recorder{home.path() / "events.sqlite", sender};
};

TEST_F(AnalyticsRecorderTest, EventsKeepTheirOrderAndEveryKindOfProperty) {
    AnalyticsProperties properties{
        {"text", "Grüße"}, {"number", -42}, {"flag", true}, {"list", AnalyticsValue::List{"x", "", "z"}}};
    recorder.track("first.event", properties);
    recorder.track("second.event");
    auto events = recorder.queuedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(names(events), (std::vector<std::string>{"first.event", "second.event"}));
    EXPECT_EQ(events[0].properties, properties);
    EXPECT_TRUE(events[1].properties.empty());
    EXPECT_NE(events[0].insertId, events[1].insertId);
}

TEST_F(AnalyticsRecorderTest, NothingIsSentBeforeSetUpOrWithoutAServer) {
    recorder.track("early.event");
    EXPECT_FALSE(recorder.flushNow());
    EXPECT_TRUE(sender->sent.empty());

    AnalyticsRecorder noServer(home.path() / "other.sqlite", sender);
    noServer.setUp(manualFlushing(""));
    noServer.track("queued.event");
    EXPECT_FALSE(noServer.flushNow());
    EXPECT_TRUE(sender->sent.empty());
    EXPECT_EQ(noServer.queuedCount(), 1u);
}

TEST_F(AnalyticsRecorderTest, AFlushSendsBatchesInOrderAndEmptiesTheQueue) {
    for (int i = 0; i < 120; ++i)
        recorder.track("event." + std::to_string(i), {{"index", i}});
    ASSERT_TRUE(recorder.setUp(manualFlushing()));
    platform::MainQueue::main().runUntilIdle();
    recorder.flushNow();

    EXPECT_EQ(recorder.queuedCount(), 0u);
    ASSERT_EQ(sender->sent.size(), 3u);
    EXPECT_EQ(sender->sent[0].batch["events"].size(), AnalyticsRecorder::batchSize);
    EXPECT_EQ(sender->sent[2].batch["events"].size(), 20u);
    auto sent = sender->sentNames();
    ASSERT_EQ(sent.size(), 120u);
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(sent[i], "event." + std::to_string(i));
    EXPECT_EQ(sender->sent[0].serverURL, "https://analytics.example/track");
    EXPECT_EQ(sender->sent[0].token, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(sender->sent[0].batch.dump().find("0123456789abcdef"), std::string::npos);
}

TEST_F(AnalyticsRecorderTest, AFailedSendKeepsTheBatchForTheNextFlush) {
    recorder.setUp(manualFlushing());
    platform::MainQueue::main().runUntilIdle();
    recorder.track("kept.event");
    sender->accepts = false;
    EXPECT_FALSE(recorder.flushNow());
    EXPECT_EQ(names(recorder.queuedEvents()), std::vector<std::string>{"kept.event"});

    sender->accepts = true;
    recorder.track("later.event");
    EXPECT_TRUE(recorder.flushNow());
    EXPECT_EQ(recorder.queuedCount(), 0u);
    EXPECT_EQ(sender->sentNames(), (std::vector<std::string>{"kept.event", "kept.event", "later.event"}));
}

TEST_F(AnalyticsRecorderTest, TheQueueIsBoundedAndDropsTheOldest) {
    const int extra = 5;
    for (int i = 0; i < static_cast<int>(AnalyticsRecorder::maximumQueuedEvents) + extra; ++i)
        recorder.track("e", {{"index", i}});
    auto events = recorder.queuedEvents();
    ASSERT_EQ(events.size(), AnalyticsRecorder::maximumQueuedEvents);
    EXPECT_EQ(events.front().properties, (AnalyticsProperties{{"index", extra}}));
}

TEST_F(AnalyticsRecorderTest, TheFlushIntervalRunsOnTheSharedClock) {
    platform::ScopedTestClock clock;
    auto configuration = manualFlushing();
    configuration.flushInterval = 60;
    recorder.setUp(configuration);
    platform::MainQueue::main().runUntilIdle();
    recorder.track("timed.event");

    clock->advance(59);
    platform::MainQueue::main().runUntilIdle();
    EXPECT_TRUE(sender->sentNames().empty());
    EXPECT_EQ(recorder.queuedCount(), 1u);

    clock->advance(1);
    platform::MainQueue::main().runUntilIdle();
    EXPECT_EQ(sender->sentNames(), std::vector<std::string>{"timed.event"});
    EXPECT_EQ(recorder.queuedCount(), 0u);

    recorder.track("next.event");
    clock->advance(60);
    platform::MainQueue::main().runUntilIdle();
    EXPECT_EQ(sender->sentNames(), (std::vector<std::string>{"timed.event", "next.event"}));
}

TEST_F(AnalyticsRecorderTest, AutomaticEventsMarkTheFirstOpenOnceAndEveryAppOpen) {
    sender->accepts = false;
    auto configuration = manualFlushing();
    configuration.trackAutomaticEvents = true;
    EXPECT_TRUE(recorder.setUp(configuration));
    EXPECT_FALSE(recorder.setUp(configuration));
    AnalyticsRecorder nextRun(home.path() / "events.sqlite", sender);
    nextRun.setUp(configuration);
    platform::MainQueue::main().runUntilIdle();
    EXPECT_EQ(names(recorder.queuedEvents()),
              (std::vector<std::string>{"$first_open", "$app_open", "$app_open"}));
}

TEST_F(AnalyticsRecorderTest, EveryRecordedEventSurvivesAKilledProcess) {
    tftest::ChildProcess child({tftest::helperPath("analytics_helper"), TF_APP_BUNDLE, "record", "100000"});
    long confirmed = -1;
    for (int i = 0; i < 300; ++i) {
        auto line = child.readLine();
        ASSERT_TRUE(line);
        confirmed = std::stol(line->substr(std::string("recorded ").size()));
    }
    child.kill(SIGKILL);
    EXPECT_EQ(child.wait(), -SIGKILL);

    auto events = AnalyticsRecorder(AnalyticsRecorder::defaultDatabasePath()).queuedEvents();
    ASSERT_GT(static_cast<long>(events.size()), confirmed);
    for (std::size_t i = 0; i < events.size(); ++i) {
        ASSERT_EQ(events[i].name, "helper.recorded");
        ASSERT_EQ(events[i].properties, (AnalyticsProperties{{"index", static_cast<long>(i)},
                                                             {"names", AnalyticsValue::List{"a", "b"}}}));
    }
}

TEST(AnalyticsHTTPTest, BatchesArriveAsJSONAndLeaveTheQueueOnlyWhenTaken) {
    tftest::TemporaryHome home;
    tftest::LoopbackServer server;
    AnalyticsRecorder recorder(home.path() / "events.sqlite");
    recorder.setUp(manualFlushing(server.url("/track")));
    platform::MainQueue::main().runUntilIdle();

    server.respondWith(503);
    recorder.track("refused.event", {{"flag", false}});
    EXPECT_FALSE(recorder.flushNow());
    EXPECT_EQ(recorder.queuedCount(), 1u);

    server.respondWith(204);
    recorder.track("second.event", {{"names", AnalyticsValue::List{"A", "B"}}});
    EXPECT_TRUE(recorder.flushNow());
    EXPECT_EQ(recorder.queuedCount(), 0u);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto& taken = requests[1];
    EXPECT_EQ(taken.method, "POST");
    EXPECT_EQ(taken.path, "/track");
    EXPECT_EQ(taken.headers.at("content-type"), "application/json");
    EXPECT_EQ(taken.headers.at("authorization"), "Bearer 0123456789abcdef0123456789abcdef");
    auto batch = platform::parseJSON(taken.body);
    ASSERT_EQ(batch["events"].size(), 2u);
    EXPECT_EQ(batch["events"][0]["event"], "refused.event");
    EXPECT_EQ(batch["events"][0]["properties"], JSON({{"flag", false}}));
    EXPECT_EQ(batch["events"][1]["properties"]["names"], JSON::array({"A", "B"}));
    EXPECT_TRUE(batch["events"][1]["time"].is_number());
    EXPECT_TRUE(batch["events"][1]["insertId"].is_string());
}

TEST(AnalyticsHTTPTest, AnUnreachableEndpointKeepsTheEvents) {
    tftest::TemporaryHome home;
    std::string url;
    {
        tftest::LoopbackServer closed;
        url = closed.url("/track");
    }
    AnalyticsRecorder recorder(home.path() / "events.sqlite");
    recorder.setUp(manualFlushing(url));
    platform::MainQueue::main().runUntilIdle();
    recorder.track("kept.event");
    EXPECT_FALSE(recorder.flushNow());
    EXPECT_EQ(recorder.queuedCount(), 1u);
}

} // namespace
