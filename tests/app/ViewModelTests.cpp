// The view model over a scripted client and the real store in a temporary home, and once over the
// sample API with the real client.
#include "app/ViewModel.h"
#include "core/AppGroup.h"
#include "core/MilestoneNotificationService.h"
#include "core/TallyfernError.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/MainQueue.h"
#include "platform/network/URLError.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/SampleAPI.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using platform::AnalyticsProperties;
using platform::AnalyticsRecorder;
using platform::AnalyticsValue;
using tallyfern::ChannelStorageService;
using tallyfern::LoadingState;
using tallyfern::TallyfernError;
using tallyfern::ViewModel;
using tallyfern::YouTubeChannel;
using tftest::CountingStore;
using tftest::ScriptedClient;

namespace {

YouTubeChannel stored(const std::string& name, const std::string& channelId, const std::string& subCount) {
    YouTubeChannel entry;
    entry.channelName = name;
    entry.channelId = channelId;
    entry.subCount = subCount;
    entry.viewCount = "1000";
    entry.profileImage = "https://avatars.test/old/" + channelId;
    entry.bgColor = platform::UIColor(0.1, 0.2, 0.3, 1);
    entry.milestoneEnabled = true;
    entry.id = "entry-" + name;
    return entry;
}

// The record the API gives for an entry now: other figures, another avatar, maybe another name.
YouTubeChannel fetched(const YouTubeChannel& entry, const std::string& subCount, std::string name = {}) {
    YouTubeChannel record;
    record.channelName = name.empty() ? entry.channelName : name;
    record.channelId = entry.channelId;
    record.subCount = subCount;
    record.viewCount = "2000";
    record.profileImage = "https://avatars.test/new/" + entry.channelId;
    return record;
}

// The entry as the refresh leaves it: the fetched figures and avatar, everything else as stored.
YouTubeChannel refreshed(YouTubeChannel entry, const std::string& subCount) {
    entry.subCount = subCount;
    entry.viewCount = "2000";
    entry.profileImage = "https://avatars.test/new/" + entry.channelId;
    return entry;
}

ScriptedClient::Answer record(YouTubeChannel value) {
    return [value] { return value; };
}
template <class E> ScriptedClient::Answer failure(E error) {
    return [error]() -> YouTubeChannel { throw error; };
}

struct Event {
    std::string name;
    AnalyticsProperties properties;
};

std::vector<Event> recordedEvents() {
    std::vector<Event> events;
    for (auto& event : AnalyticsRecorder::mainInstance().queuedEvents())
        events.push_back({event.name, event.properties});
    return events;
}

void expectEvents(const std::vector<Event>& expected) {
    auto events = recordedEvents();
    ASSERT_EQ(events.size(), expected.size()) << testing::PrintToString(tftest::eventNames());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].name, expected[i].name);
        EXPECT_EQ(events[i].properties, expected[i].properties) << expected[i].name;
    }
}

Event loadedEvent(const std::vector<std::string>& names) {
    return {"channels.loaded",
            {{"numChannels", static_cast<std::int64_t>(names.size())},
             {"channelNames", AnalyticsValue::List(names)}}};
}

class ViewModelTest : public testing::Test {
protected:
    tftest::TemporaryHome home;
    platform::ScopedTestClock clock;
    std::shared_ptr<ScriptedClient> client = std::make_shared<ScriptedClient>();
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
    std::shared_ptr<ViewModel> model = std::make_shared<ViewModel>(client, store);

    void storeList(const std::vector<YouTubeChannel>& list) { ChannelStorageService().storeChannels(list); }
    std::vector<YouTubeChannel> storedList() const { return ChannelStorageService().storedChannels(); }
    // Loads and waits on the main queue until the load says it has ended.
    void load() {
        bool finished = false;
        model->loadChannels([&] { finished = true; });
        platform::MainQueue::main().runUntilIdle();
        ASSERT_TRUE(finished);
    }
};

struct LoadCase {
    const char* name;
    std::vector<YouTubeChannel> stored;
    std::vector<std::pair<std::string, ScriptedClient::Answer>> answers;
    LoadingState state;
    std::vector<YouTubeChannel> shown; // `channels` afterwards, and the store when the load succeeded
    std::vector<Event> events;
};

// Each case in a home of its own.
TEST(ViewModelLoadTest, LoadingTheStoredListMergesEachEntrysOutcomeInStoredOrder) {
    auto a = stored("Alpha", "UCalpha", "100");
    auto b = stored("Bravo", "UCbravo", "200");
    auto c = stored("Charlie", "UCcharlie", "300");
    auto hidden = platform::DecodingError(platform::DecodingError::Kind::keyNotFound,
                                          {"items", "Index 0", "statistics"},
                                          "No value associated with key subscriberCount.", "subscriberCount");
    auto failed = [](const std::exception& error) {
        return Event{"load_channels.failed", {{"errorMessage", platform::localizedDescription(error)}}};
    };
    auto serverError = TallyfernError(TallyfernError::serverError);
    auto offline = platform::URLError(platform::URLError::notConnectedToInternet);
    auto mismatch =
        platform::DecodingError(platform::DecodingError::Kind::typeMismatch, {"items"}, "Expected array");

    const std::vector<LoadCase> cases{
        {"empty store", {}, {}, LoadingState::loaded, {}, {loadedEvent({})}},
        {"a channel the API no longer knows is dropped",
         {a, b, c},
         {{a.channelId, record(fetched(a, "101"))},
          {b.channelId, failure(TallyfernError(TallyfernError::channelNotfound))},
          {c.channelId, record(fetched(c, "301"))}},
         LoadingState::loaded,
         {refreshed(a, "101"), refreshed(c, "301")},
         {loadedEvent({"Alpha", "Charlie"})}},
        {"a renamed channel keeps its stored name",
         {a},
         {{a.channelId, record(fetched(a, "150", "Alpha Renamed"))}},
         LoadingState::loaded,
         {refreshed(a, "150")},
         {loadedEvent({"Alpha"})}},
        {"a reply without an expected key keeps the entry as stored",
         {a, b},
         {{a.channelId, failure(hidden)}, {b.channelId, record(fetched(b, "201"))}},
         LoadingState::loaded,
         {a, refreshed(b, "201")},
         {{"channel_details.key_not_found",
           {{"key", "subscriberCount"},
            {"debugDescription", "No value associated with key subscriberCount."},
            {"channelName", "Alpha"},
            {"channelId", "UCalpha"}}},
          loadedEvent({"Alpha", "Bravo"})}},
        {"a server status fails the whole load",
         {a, b, c},
         {{a.channelId, record(fetched(a, "101"))},
          {b.channelId, failure(serverError)},
          {c.channelId, record(fetched(c, "301"))}},
         LoadingState::error,
         {},
         {failed(serverError)}},
        {"no network fails the whole load",
         {a, b},
         {{a.channelId, failure(offline)}, {b.channelId, record(fetched(b, "201"))}},
         LoadingState::error,
         {},
         {failed(offline)}},
        {"a malformed reply fails the whole load",
         {a},
         {{a.channelId, failure(mismatch)}},
         LoadingState::error,
         {},
         {failed(mismatch)}},
    };

    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        tftest::TemporaryHome caseHome;
        ChannelStorageService().storeChannels(testCase.stored);
        auto caseClient = std::make_shared<ScriptedClient>();
        for (const auto& [channelId, answer] : testCase.answers)
            caseClient->answer(channelId, answer);
        auto caseStore = std::make_shared<CountingStore>();
        auto caseModel = std::make_shared<ViewModel>(caseClient, caseStore);

        bool finished = false;
        caseModel->loadChannels([&] { finished = true; });
        EXPECT_EQ(caseModel->state.get(), LoadingState::loading);
        platform::MainQueue::main().runUntilIdle();

        EXPECT_TRUE(finished);
        EXPECT_EQ(caseModel->state.get(), testCase.state);
        EXPECT_EQ(caseModel->channels.get(), testCase.shown);
        auto storedAfter = ChannelStorageService().storedChannels();
        if (testCase.state == LoadingState::loaded) {
            EXPECT_EQ(storedAfter, testCase.shown);
        } else {
            EXPECT_EQ(caseStore->saves, 0) << "a failed load writes nothing";
            EXPECT_EQ(storedAfter, testCase.stored);
        }
        expectEvents(testCase.events);
    }
}

TEST_F(ViewModelTest, TryAgainShowsTheSpinnerAtOnceAndLoadsOneSecondLater) {
    auto a = stored("Alpha", "UCalpha", "100");
    storeList({a});
    client->answer(a.channelId, failure(platform::URLError(platform::URLError::timedOut)));
    load();
    ASSERT_EQ(model->state.get(), LoadingState::error);
    ASSERT_EQ(client->fetchCount(), 1);

    client->answer(a.channelId, record(fetched(a, "111")));
    bool finished = false;
    model->retryLoading([&] { finished = true; });
    EXPECT_EQ(model->state.get(), LoadingState::loading);
    clock->advance(0.99);
    platform::MainQueue::main().runUntilIdle();
    EXPECT_EQ(client->fetchCount(), 1) << "no request before the second has passed";
    EXPECT_FALSE(finished);

    clock->advance(0.01);
    platform::MainQueue::main().runUntilIdle();
    EXPECT_TRUE(finished);
    EXPECT_EQ(client->fetchCount(), 2);
    EXPECT_EQ(model->state.get(), LoadingState::loaded);
    EXPECT_EQ(model->channels.get(), std::vector{refreshed(a, "111")});
}

TEST_F(ViewModelTest, LoadingAgainAfterSuccessDoesNothing) {
    auto a = stored("Alpha", "UCalpha", "100");
    storeList({a});
    client->answer(a.channelId, record(fetched(a, "101")));
    load();
    auto eventsBefore = AnalyticsRecorder::mainInstance().queuedCount();
    int savesBefore = store->saves;

    storeList({}); // what the store holds now no longer matters
    load();
    EXPECT_EQ(client->fetchCount(), 1);
    EXPECT_EQ(AnalyticsRecorder::mainInstance().queuedCount(), eventsBefore);
    EXPECT_EQ(store->saves, savesBefore);
    EXPECT_EQ(model->state.get(), LoadingState::loaded);
    EXPECT_EQ(model->channels.get(), std::vector{refreshed(a, "101")});
}

TEST_F(ViewModelTest, EntriesOfOneChannelShareTheMilestoneSwitchAndTheLastKnownCount) {
    auto& milestones = tallyfern::MilestoneNotificationService::shared();
    auto orbit = stored("Orbit", "UCorbit", "10");
    auto other = stored("Other", "UCother", "20");
    auto first = model->addChannel(orbit);
    auto second = model->addChannel(orbit);
    auto third = model->addChannel(other);
    ASSERT_NE(first.id, second.id) << "each entry gets its own id";
    EXPECT_EQ(first.id.size(), 36u);
    EXPECT_EQ(storedList(), (std::vector{first, second, third}));
    milestones.setLastKnownSubCounts({{"UCorbit", 10}, {"UCother", 20}});

    model->setMilestoneEnabled(second.id, false);
    auto flags = [&] {
        std::vector<bool> values;
        for (const auto& entry : storedList())
            values.push_back(entry.milestoneEnabled);
        return values;
    };
    EXPECT_EQ(flags(), (std::vector{false, false, true}));

    model->deleteChannel(first);
    EXPECT_EQ(milestones.lastKnownSubCounts(),
              (std::map<std::string, std::int64_t>{{"UCorbit", 10}, {"UCother", 20}}))
        << "another entry of the channel remains";
    model->deleteChannelAt(0);
    EXPECT_EQ(milestones.lastKnownSubCounts(), (std::map<std::string, std::int64_t>{{"UCother", 20}}));
    EXPECT_EQ(storedList(), std::vector{third});
    model->deleteChannelAt(7);
    EXPECT_EQ(storedList(), std::vector{third}) << "a position outside the list deletes nothing";
    expectEvents(
        {{"channel.deleted", {{"channelName", "Orbit"}}}, {"channel.deleted", {{"channelName", "Orbit"}}}});
}

TEST_F(ViewModelTest, EachChangeOfAnEntrySavesOnceAndAnUnknownIdSavesNothing) {
    auto red = platform::UIColor(1, 0, 0, 1);
    auto green = platform::UIColor(0, 1, 0, 1);
    auto blue = platform::UIColor(0, 0, 1, 1);
    struct ChangeCase {
        const char* name;
        std::function<void(ViewModel&, const std::string& id)> change;
        int saves;
        std::function<void(const YouTubeChannel&)> check;
    };
    const std::vector<ChangeCase> cases{
        {"background", [&](ViewModel& m, auto& id) { m.updateBgColor(id, red); }, 1,
         [&](const YouTubeChannel& e) { EXPECT_EQ(e.bgColor, red); }},
        {"accent", [&](ViewModel& m, auto& id) { m.updateAccentColor(id, green); }, 1,
         [&](const YouTubeChannel& e) { EXPECT_EQ(e.accentColor, green); }},
        {"number", [&](ViewModel& m, auto& id) { m.updateNumberColor(id, blue); }, 1,
         [&](const YouTubeChannel& e) { EXPECT_EQ(e.numberColor, blue); }},
        {"palette", [&](ViewModel& m, auto& id) { m.updateColors(id, red, green, blue); }, 3,
         [&](const YouTubeChannel& e) {
             EXPECT_EQ(e.bgColor, red);
             EXPECT_EQ(e.accentColor, green);
             EXPECT_EQ(e.numberColor, blue);
         }},
        {"reset", [&](ViewModel& m, auto& id) { m.resetColors(id); }, 3,
         [&](const YouTubeChannel& e) { EXPECT_FALSE(e.bgColor || e.accentColor || e.numberColor); }},
        {"milestones", [&](ViewModel& m, auto& id) { m.setMilestoneEnabled(id, false); }, 1,
         [&](const YouTubeChannel& e) { EXPECT_FALSE(e.milestoneEnabled); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto caseStore = std::make_shared<CountingStore>();
        auto caseModel = std::make_shared<ViewModel>(client, caseStore);
        auto entry = caseModel->addChannel(stored("Alpha", "UCalpha", "100"));
        auto before = storedList();

        caseStore->saves = 0;
        testCase.change(*caseModel, "no-such-id");
        EXPECT_EQ(caseStore->saves, 0);
        EXPECT_EQ(storedList(), before);

        testCase.change(*caseModel, entry.id);
        EXPECT_EQ(caseStore->saves, testCase.saves);
        ASSERT_EQ(storedList().size(), 1u);
        testCase.check(storedList()[0]);
        EXPECT_EQ(storedList()[0].id, entry.id);
    }
    auto caseModel = std::make_shared<ViewModel>(client, store);
    caseModel->addChannel(stored("Alpha", "UCalpha", "100"));
    store->saves = 0;
    caseModel->deleteChannel(stored("Alpha", "UCalpha", "100")); // the stored id differs
    EXPECT_EQ(store->saves, 0);
    EXPECT_EQ(storedList().size(), 1u);
}

TEST_F(ViewModelTest, LoadingTheRefreshIntervalWithNothingStoredWritesNothing) {
    model->loadRefreshFrequency();
    EXPECT_EQ(model->refreshFrequency.get(), tallyfern::RefreshFrequencies::SIX_HR);
    EXPECT_FALSE(tallyfern::AppGroup::defaults()->typeForKey(tallyfern::StoreKeys::refreshFrequencyKey));
    EXPECT_EQ(AnalyticsRecorder::mainInstance().queuedCount(), 0u);

    // A new value through the field is handed over, and the store records it.
    model->refreshFrequency = tallyfern::RefreshFrequencies::ONE_HR;
    EXPECT_EQ(ChannelStorageService().storedRefreshFrequency(), tallyfern::RefreshFrequencies::ONE_HR);
    expectEvents({{"refresh_frequency.updated", {{"refreshFrequency", "1 Hour"}}}});
}

TEST(ViewModelSampleAPITest, TenChannelsRefreshInParallelAndKeepTheirStoredOrder) {
    tftest::TemporaryHome home;
    platform::ScopedTestClock clock;
    tftest::SampleAPI api({"--latency-ms", "50"});
    // Catalogue channels in an order of their own, with stale figures; Quiet Harbor hides its
    // subscriber count.
    const std::vector<std::pair<std::string, std::string>> catalogue{
        {"UCatG_Yx-fEANvSUYmw9zFWk", "12400"},   {"UCQEZRqLbgxWKzJxMrkN8EU2", "3410000"},
        {"UCJ8dmbckCr10y9h2E0wBlFV", ""},        {"UCFBmANGxCWPEhjRhvqcitqB", "1284500"},
        {"UCKMl4bPq57CuuFgvDh4D9x2", "9870000"}, {"UCTHYXvprq3H6Hy3CA0q_VFr", "56200"},
        {"UCZNhwN-d5qB1ZJrLs-D8RtS", "1890000"}, {"UC97qZ8N-nNnGZsTr32bZwKo", "88710"},
        {"UCDntw7QGhicD3IfitnAZIYL", "745300"},  {"UCLFExFWerrkYLM2ma-AP-8s", "219800"}};
    std::vector<YouTubeChannel> list;
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        list.push_back(stored("Stored " + std::to_string(i), catalogue[i].first, "1"));
    ChannelStorageService().storeChannels(list);

    auto model = std::make_shared<ViewModel>(std::make_shared<tallyfern::YouTubeService>(),
                                             std::make_shared<ChannelStorageService>());
    model->loadChannels();
    platform::MainQueue::main().runUntilIdle();

    ASSERT_EQ(model->state.get(), LoadingState::loaded);
    auto result = ChannelStorageService().storedChannels();
    ASSERT_EQ(result.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(catalogue[i].first);
        EXPECT_EQ(result[i].id, list[i].id);
        EXPECT_EQ(result[i].channelName, list[i].channelName);
        EXPECT_EQ(result[i].subCount, catalogue[i].second.empty() ? "1" : catalogue[i].second);
        if (!catalogue[i].second.empty()) {
            EXPECT_EQ(result[i].profileImage.rfind(api.origin(), 0), 0u) << result[i].profileImage;
        }
    }
    EXPECT_EQ(model->channels.get(), result);
    auto names = tftest::eventNames();
    EXPECT_EQ(names, (std::vector<std::string>{"channel_details.key_not_found", "channels.loaded"}));
}

} // namespace
