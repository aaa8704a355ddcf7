#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/network/URLSession.h"
#include "tests/store/ChildProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SampleAPI.h"
#include "tests/support/TemporaryHome.h"

#include <csignal>
#include <gtest/gtest.h>
#include <set>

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
        std::string serverURL;
        JSON batch;
    };

    bool send(const std::string& serverURL, const platform::Data& batch) override {
        std::lock_guard lock(mutex);
        sent.push_back({serverURL, platform::parseJSON(batch)});
        return accepts;
    }

    std::vector<std::string> sentNames() {
        std::lock_guard lock(mutex);
        std::vector<std::string> names;
        for (const auto& s : sent)
            for (const auto& event : s.batch)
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
    EXPECT_EQ(sender->sent[0].batch.size(), AnalyticsRecorder::batchSize);
    EXPECT_EQ(sender->sent[2].batch.size(), 20u);
    auto sent = sender->sentNames();
    ASSERT_EQ(sent.size(), 120u);
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(sent[i], "event." + std::to_string(i));
    EXPECT_EQ(sender->sent[0].serverURL, "https://analytics.example/track");

    // Every event carries the token, one id for the install and an insert ID of its own.
    std::set<std::string> insertIds;
    auto distinctId = sender->sent[0].batch[0]["properties"]["distinct_id"];
    EXPECT_TRUE(distinctId.is_string() && !distinctId.get<std::string>().empty());
    for (const auto& batch : sender->sent)
        for (const auto& event : batch.batch) {
            EXPECT_EQ(event["properties"]["token"], "0123456789abcdef0123456789abcdef");
            EXPECT_EQ(event["properties"]["distinct_id"], distinctId);
            insertIds.insert(event["properties"]["$insert_id"].get<std::string>());
        }
    EXPECT_EQ(insertIds.size(), 120u);
}

TEST_F(AnalyticsRecorderTest, TheInstallsIdOutlivesTheRecorderUnlessTheConfigurationNamesOne) {
    recorder.setUp(manualFlushing());
    platform::MainQueue::main().runUntilIdle();
    recorder.track("first.run");
    recorder.flushNow();
    AnalyticsRecorder nextRun(home.path() / "events.sqlite", sender);
    nextRun.setUp(manualFlushing());
    platform::MainQueue::main().runUntilIdle();
    nextRun.track("second.run");
    nextRun.flushNow();
    AnalyticsRecorder named(home.path() / "named.sqlite", sender);
    auto configuration = manualFlushing();
    configuration.distinctId = "given-id";
    named.setUp(configuration);
    platform::MainQueue::main().runUntilIdle();
    named.track("named.run");
    named.flushNow();

    ASSERT_EQ(sender->sent.size(), 3u);
    EXPECT_EQ(sender->sent[0].batch[0]["properties"]["distinct_id"],
              sender->sent[1].batch[0]["properties"]["distinct_id"]);
    EXPECT_EQ(sender->sent[2].batch[0]["properties"]["distinct_id"], "given-id");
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

const char* accepted = R"({"status": 1, "error": null})";

TEST(AnalyticsHTTPTest, BatchesArriveInTheTrackFormAndLeaveTheQueueOnlyWhenTaken) {
    tftest::TemporaryHome home;
    tftest::LoopbackServer server({{"/track?verbose=1", {200, "application/json", accepted}}});
    AnalyticsRecorder recorder(home.path() / "events.sqlite");
    recorder.setUp(manualFlushing(server.url("/track")));
    platform::MainQueue::main().runUntilIdle();

    double before = platform::Date::now().timeIntervalSince1970 * 1000;
    recorder.track("sent.event",
                   {{"flag", false}, {"names", AnalyticsValue::List{"A", "B"}}, {"token", "mine"}});
    EXPECT_TRUE(recorder.flushNow());
    EXPECT_EQ(recorder.queuedCount(), 0u);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& taken = requests[0];
    EXPECT_EQ(taken.method, "POST");
    EXPECT_EQ(taken.path, "/track?verbose=1");
    EXPECT_EQ(taken.headers.at("content-type"), "application/json");
    EXPECT_EQ(taken.headers.count("authorization"), 0u);
    auto batch = platform::parseJSON(taken.body);
    ASSERT_TRUE(batch.is_array());
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0]["event"], "sent.event");
    const auto& properties = batch[0]["properties"];
    EXPECT_EQ(properties["token"], "0123456789abcdef0123456789abcdef") << "the reserved name wins";
    ASSERT_TRUE(properties["time"].is_number_integer());
    EXPECT_NEAR(properties["time"].get<double>(), before, 5000);
    EXPECT_TRUE(properties["distinct_id"].is_string());
    EXPECT_EQ(properties["$insert_id"].get<std::string>().size(), 36u);
    EXPECT_EQ(properties["flag"], false);
    EXPECT_EQ(properties["names"], JSON::array({"A", "B"}));
}

TEST(AnalyticsHTTPTest, OnlyAVerboseSuccessTakesTheBatch) {
    struct Case {
        int status;
        const char* body;
        bool taken;
    } cases[] = {
        {200, accepted, true},
        {200, R"({"status": 0, "error": "data, missing or empty"})", false},
        {503, accepted, false},
        {200, "1", false},
        {200, "<html><body>Sign in to the network</body></html>", false},
        {204, "", false},
    };
    for (const auto& c : cases) {
        tftest::TemporaryHome home;
        tftest::LoopbackServer server({{"/track?verbose=1", {c.status, "application/json", c.body}}});
        AnalyticsRecorder recorder(home.path() / "events.sqlite");
        recorder.setUp(manualFlushing(server.url("/track")));
        platform::MainQueue::main().runUntilIdle();
        recorder.track("one.event");
        EXPECT_EQ(recorder.flushNow(), c.taken) << c.status << " " << c.body;
        EXPECT_EQ(recorder.queuedCount(), c.taken ? 0u : 1u) << c.status << " " << c.body;
    }
}

// What the sample API's /track counted.
JSON trackSummary(const tftest::SampleAPI& api) {
    auto [body, response] =
        platform::URLSession::shared().data(*platform::URL::string(api.origin() + "/_track"));
    return platform::parseJSON(body);
}

TEST(AnalyticsHTTPTest, ABatchSentAgainAfterALostReplyCountsOnce) {
    tftest::TemporaryHome home;
    tftest::SampleAPI api({"--analytics-token", "0123456789abcdef0123456789abcdef"});
    AnalyticsRecorder recorder(home.path() / "events.sqlite");
    recorder.setUp(manualFlushing(api.origin() + "/track"));
    platform::MainQueue::main().runUntilIdle();
    for (int i = 0; i < 3; ++i)
        recorder.track("counted.event", {{"index", i}});

    // The server takes the batch, but the connection breaks before its answer arrives.
    api.control("fault=reset&only=track");
    EXPECT_FALSE(recorder.flushNow());
    EXPECT_EQ(recorder.queuedCount(), 3u);
    api.control("fault=none");
    EXPECT_TRUE(recorder.flushNow());
    EXPECT_EQ(recorder.queuedCount(), 0u);

    auto summary = trackSummary(api);
    EXPECT_EQ(summary["batches"], 2);
    EXPECT_EQ(summary["count"], 3);
    EXPECT_EQ(summary["duplicates"], 3);
    ASSERT_EQ(summary["events"].size(), 3u);
    EXPECT_EQ(summary["events"][2]["properties"]["index"], 2);
}

TEST(AnalyticsHTTPTest, TheSampleEndpointRefusesAnotherOrMalformedToken) {
    tftest::SampleAPI api({"--analytics-token", "0123456789abcdef0123456789abcdef"});
    for (const char* token :
         {"ffffffffffffffffffffffffffffffff", "0123456789ABCDEF0123456789ABCDEF", "0123"}) {
        tftest::TemporaryHome home;
        AnalyticsRecorder recorder(home.path() / "events.sqlite");
        auto configuration = manualFlushing(api.origin() + "/track");
        configuration.token = token;
        recorder.setUp(configuration);
        platform::MainQueue::main().runUntilIdle();
        recorder.track("refused.event");
        EXPECT_FALSE(recorder.flushNow()) << token;
        EXPECT_EQ(recorder.queuedCount(), 1u) << token;
    }
    EXPECT_EQ(trackSummary(api)["count"], 0);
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
