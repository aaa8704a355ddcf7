#include "core/AppGroup.h"
#include "core/ChannelStorageService.h"
#include "core/MilestoneNotificationService.h"
#include "core/YouTubeService.h"
#include "extension/TallyfernIntentTimelineProvider.h"
#include "platform/foundation/FileLocations.h"
#include "tests/extension/ExtensionTesting.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

using namespace tallyfern;
using namespace tftest;

namespace {

SelectChannelAppIntent configuredWith(const std::optional<std::string>& identifier) {
    SelectChannelAppIntent intent;
    if (identifier)
        intent.channel.value = YouTubeChannelParam{*identifier, *identifier};
    return intent;
}

double reloadAfter(const platform::Timeline<SimpleEntry>& timeline) {
    EXPECT_EQ(timeline.policy.kind(), platform::TimelineReloadPolicy::Kind::after);
    return timeline.policy.date().timeIntervalSince(timeline.entries.at(0).date);
}

enum class Shown { nothing, storedRecord, mergedRecord };

struct OutcomeCase {
    std::string name;
    // Prepares the store and the API; gives the identifier the widget is configured with.
    std::function<std::optional<std::string>(ExtensionTest&)> arrange;
    Shown shown;
    bool retry;
    bool fetchFailedEvent;
    double reloadAfter;
};

std::ostream& operator<<(std::ostream& out, const OutcomeCase& outcome) {
    return out << outcome.name;
}

std::optional<std::string> storePebbleAndPine(ExtensionTest&) {
    auto record = storedRecord(pebbleAndPine, "Stored name");
    storeChannels({record});
    storeRefreshMinutes(30);
    return record.id;
}

const OutcomeCase outcomeCases[] = {
    {"NoChannelConfigured",
     [](ExtensionTest& test) {
         storePebbleAndPine(test);
         return std::optional<std::string>();
     },
     Shown::nothing, false, false, 900},
    {"UnknownId",
     [](ExtensionTest& test) {
         storePebbleAndPine(test);
         return std::optional<std::string>(YouTubeChannel::freshId());
     },
     Shown::nothing, true, true, 900},
    {"UndecodableList",
     [](ExtensionTest&) {
         storeRawChannels("[{\"channelName\": 3}]");
         return std::optional<std::string>("0F8B6C4E-0000-4000-8000-000000000000");
     },
     Shown::nothing, true, true, 900},
    {"FailedFetch",
     [](ExtensionTest& test) {
         test.api.control("status=500");
         return storePebbleAndPine(test);
     },
     Shown::storedRecord, true, true, 900},
    {"Success", storePebbleAndPine, Shown::mergedRecord, false, false, 1800},
};

class ProviderOutcomeTest : public ExtensionTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(ProviderOutcomeTest, EntryEventAndReload) {
    const auto& outcome = GetParam();
    auto identifier = outcome.arrange(*this);
    auto before = storedChannels();

    auto timeline =
        TallyfernIntentTimelineProvider(WidgetType::views).timeline(configuredWith(identifier), {});

    ASSERT_EQ(timeline.entries.size(), 1u);
    const auto& entry = timeline.entries[0];
    EXPECT_EQ(entry.widgetType, WidgetType::views);
    EXPECT_EQ(entry.shouldRetrySoon, outcome.retry);
    EXPECT_EQ(entry.date, platform::Date::now());
    EXPECT_EQ(reloadAfter(timeline), outcome.reloadAfter);
    EXPECT_EQ(events("widget.channel_fetch_failed").size(), outcome.fetchFailedEvent ? 1u : 0u);
    switch (outcome.shown) {
    case Shown::nothing:
        EXPECT_FALSE(entry.channel);
        EXPECT_EQ(entry.channelImage.symbolName(), "person.circle");
        break;
    case Shown::storedRecord:
        ASSERT_TRUE(entry.channel);
        EXPECT_EQ(*entry.channel, before.at(0));
        EXPECT_EQ(storedChannels(), before) << "a failed fetch writes nothing back";
        break;
    case Shown::mergedRecord:
        ASSERT_TRUE(entry.channel);
        EXPECT_EQ(entry.channel->channelName, "Pebble & Pine");
        EXPECT_EQ(entry.channel->subCount, "1284500");
        EXPECT_EQ(storedChannels().at(0), *entry.channel);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ProviderOutcomeTest, testing::ValuesIn(outcomeCases),
                         [](const auto& info) { return info.param.name; });

class ProviderTest : public ExtensionTest {};

TEST_F(ProviderTest, AFetchFailureEventCarriesTheErrorsDescription) {
    auto record = storedRecord(pebbleAndPine, "Stored");
    storeChannels({record});
    TallyfernIntentTimelineProvider(WidgetType::subscribers)
        .timeline(configuredWith(YouTubeChannel::freshId()), {});
    auto failed = events("widget.channel_fetch_failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].properties,
              (platform::AnalyticsProperties{
                  {"message", {"The operation couldn’t be completed. (TallyfernError error 1.)"}}}));
}

TEST_F(ProviderTest, ReloadsAfterTheStoredInterval) {
    const std::pair<std::optional<double>, double> cases[] = {
        {30, 1800}, {60, 3600}, {360, 21600}, {720, 43200}, {45, 21600}, {std::nullopt, 21600}};
    auto record = storedRecord(pebbleAndPine, "Stored");
    storeChannels({record});
    for (const auto& [minutes, seconds] : cases) {
        if (minutes)
            storeRefreshMinutes(*minutes);
        else
            StoreKeys::refreshFrequency().set({});
        auto timeline =
            TallyfernIntentTimelineProvider(WidgetType::subscribers).timeline(configuredWith(record.id), {});
        EXPECT_EQ(reloadAfter(timeline), seconds) << (minutes ? std::to_string(*minutes) : "absent");
    }
}

TEST_F(ProviderTest, WriteBackKeepsColoursSwitchIdAndTheOtherRecordsInOrder) {
    auto first = storedRecord(kidsCorner, "First");
    auto configured = storedRecord(pebbleAndPine, "Old name", "http://old.example/a.jpg");
    auto duplicate = configured;
    duplicate.channelName = "Same id, later";
    auto last = storedRecord(kidsCorner, "Last");
    storeChannels({first, configured, duplicate, last});

    ChannelStorageService store;
    auto entry = TallyfernIntentTimelineProvider(WidgetType::subscribers).entry(configured.id, store);

    auto stored = storedChannels();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], first);
    EXPECT_EQ(stored[2], duplicate) << "only the first record with the id is replaced";
    EXPECT_EQ(stored[3], last);
    const auto& merged = stored[1];
    EXPECT_EQ(merged.id, configured.id);
    EXPECT_EQ(merged.bgColor, configured.bgColor);
    EXPECT_EQ(merged.accentColor, configured.accentColor);
    EXPECT_EQ(merged.numberColor, configured.numberColor);
    EXPECT_EQ(merged.milestoneEnabled, configured.milestoneEnabled);
    EXPECT_EQ(merged.channelName, "Pebble & Pine");
    EXPECT_EQ(merged.subCount, "1284500");
    EXPECT_EQ(merged.viewCount, "98211034");
    EXPECT_EQ(merged.channelId, pebbleAndPine);
    EXPECT_EQ(merged.profileImage.rfind(api.origin() + "/avatars/", 0), 0u) << merged.profileImage;
    ASSERT_TRUE(entry.channel);
    EXPECT_EQ(*entry.channel, merged);
    EXPECT_EQ(entry.channelImage.size(), (platform::CGSize{200, 200}))
        << "the fetched avatar, as a thumbnail";
}

TEST_F(ProviderTest, WriteBackReadsTheListAgainAtWriteTime) {
    auto a = storedRecord(kidsCorner, "A");
    auto b = storedRecord(pebbleAndPine, "B");
    storeChannels({a, b});
    ChannelStorageService store;
    auto list = store.storedChannels();
    // Another process adds a channel between the read and the write-back.
    auto added = storedRecord(kidsCorner, "Added meanwhile");
    storeChannels({a, b, added});

    auto changed = b;
    changed.subCount = "999";
    TallyfernIntentTimelineProvider::updateStoredChannel(changed, store);

    EXPECT_EQ(storedChannels(), (std::vector<YouTubeChannel>{a, changed, added}));
}

TEST_F(ProviderTest, WriteBackLeavesTheStoreAloneWhenThereIsNothingToReplace) {
    auto record = storedRecord(pebbleAndPine, "B");
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"id no longer stored", [&] { storeChannels({storedRecord(kidsCorner, "Other")}); }},
        {"empty list", [] { storeRawChannels("[]"); }},
        {"undecodable list", [] { storeRawChannels("{not json"); }},
    };
    for (const auto& [name, arrange] : cases) {
        arrange();
        auto before = StoreKeys::channels().get();
        ChannelStorageService store;
        TallyfernIntentTimelineProvider::updateStoredChannel(record, store);
        EXPECT_EQ(StoreKeys::channels().get(), before) << name;
    }
}

TEST_F(ProviderTest, ASnapshotWithoutConfigurationShowsTheFirstStoredRecordWithoutARequest) {
    auto first = storedRecord(pebbleAndPine, "First as stored", avatarURL(pebbleAndPine));
    auto second = storedRecord(kidsCorner, "Second");
    storeChannels({first, second});

    auto entry =
        TallyfernIntentTimelineProvider(WidgetType::combined).snapshot(configuredWith(std::nullopt), {});

    ASSERT_TRUE(entry.channel);
    EXPECT_EQ(*entry.channel, first);
    EXPECT_FALSE(entry.shouldRetrySoon);
    EXPECT_EQ(entry.widgetType, WidgetType::combined);
    EXPECT_EQ(entry.channelImage.size(), (platform::CGSize{200, 200}));
    EXPECT_EQ(api.count("channels.id") + api.count("statistics"), 0);
    EXPECT_EQ(storedChannels(), (std::vector<YouTubeChannel>{first, second}));
}

TEST_F(ProviderTest, ASnapshotWithoutConfigurationOrStoredChannelsShowsTheUnconfiguredWidget) {
    for (const char* stored : {"", "[]", "{not json"}) {
        storeRawChannels(stored);
        auto entry =
            TallyfernIntentTimelineProvider(WidgetType::views).snapshot(configuredWith(std::nullopt), {});
        EXPECT_FALSE(entry.channel) << stored;
        EXPECT_FALSE(entry.shouldRetrySoon) << stored;
        EXPECT_EQ(entry.channelImage.symbolName(), "person.circle") << stored;
    }
}

TEST_F(ProviderTest, AConfiguredSnapshotRefreshesLikeATimeline) {
    auto record = storedRecord(pebbleAndPine, "Old");
    storeChannels({record});
    auto entry = TallyfernIntentTimelineProvider(WidgetType::views).snapshot(configuredWith(record.id), {});
    ASSERT_TRUE(entry.channel);
    EXPECT_EQ(entry.channel->channelName, "Pebble & Pine");
    EXPECT_EQ(storedChannels().at(0).channelName, "Pebble & Pine");
}

TEST_F(ProviderTest, ThePlaceholderIsThePreviewSampleAndTouchesNothing) {
    storeRawChannels("{not json");
    auto entry = TallyfernIntentTimelineProvider(WidgetType::views).placeholder({});
    ASSERT_TRUE(entry.channel);
    EXPECT_EQ(entry.channel->channelName, YouTubeChannel::previewName);
    EXPECT_EQ(entry.channelImage.symbolName(), "person.circle");
    EXPECT_EQ(entry.widgetType, WidgetType::views);
    EXPECT_FALSE(entry.shouldRetrySoon);
    EXPECT_EQ(api.stats()["total"], 0);
}

// The order in which the shared store's values change during one refresh.
class StoreWrites {
public:
    StoreWrites() {
        for (const char* key : {StoreKeys::channelsKey, StoreKeys::lastKnownSubCountsKey})
            tokens_.push_back(AppGroup::defaults()->observe(key, [this, key] {
                std::lock_guard guard(mutex_);
                keys_.push_back(key);
            }));
    }
    std::vector<std::string> keys() const {
        std::lock_guard guard(mutex_);
        return keys_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> keys_;
    std::vector<platform::ObservationToken> tokens_;
};

TEST_F(ProviderTest, TheMilestoneCheckRunsOnlyWithTheSwitchOnAndFinishesBeforeTheWriteBack) {
    for (bool switchOn : {false, true}) {
        StoreKeys::lastKnownSubCounts().set({});
        auto record = storedRecord(pebbleAndPine, "Stored", "", switchOn);
        storeChannels({record});
        StoreWrites writes;

        TallyfernIntentTimelineProvider(WidgetType::subscribers).timeline(configuredWith(record.id), {});

        auto counts = MilestoneNotificationService::shared().lastKnownSubCounts();
        if (switchOn) {
            EXPECT_EQ(counts, (std::map<std::string, std::int64_t>{{pebbleAndPine, 1284500}}));
            EXPECT_EQ(writes.keys(), (std::vector<std::string>{"lastKnownSubCounts", "channels"}));
        } else {
            EXPECT_TRUE(StoreKeys::lastKnownSubCounts().get().empty());
            EXPECT_EQ(writes.keys(), (std::vector<std::string>{"channels"}));
        }
    }
}

} // namespace

namespace {

class ProviderAvatarTest : public ExtensionTest {};

// The stored record's avatar downloads beside the channel's requests; the refresh shows it only
// when the refreshed record still names it, and a dropped download leaves no trace.
TEST_F(ProviderAvatarTest, TheStoredAvatarIsUsedOnlyWhenTheRefreshedRecordStillNamesIt) {
    struct Case {
        std::string name;
        std::string storedAvatar;
        int avatarRequests;
    };
    const Case cases[] = {
        {"the same avatar", avatarURL(pebbleAndPine, 240), 1},
        {"another size of it", avatarURL(pebbleAndPine, 88), 2},
        {"one that cannot be downloaded", "http://127.0.0.1:1/gone.jpg", 1},
    };
    for (const auto& test : cases) {
        api.control("reset=1");
        std::filesystem::remove_all(platform::FileLocations::cachesDirectory() / YouTubeService::cacheName);
        auto record = storedRecord(pebbleAndPine, "Stored name", test.storedAvatar);
        storeChannels({record});
        auto failedBefore = events("widget.image_fetch_failed").size();

        ChannelStorageService store;
        auto entry = TallyfernIntentTimelineProvider(WidgetType::subscribers).entry(record.id, store);

        EXPECT_FALSE(entry.shouldRetrySoon) << test.name;
        EXPECT_EQ(entry.channel->profileImage, avatarURL(pebbleAndPine, 240)) << test.name;
        EXPECT_FALSE(entry.channelImage.symbolName()) << test.name;
        EXPECT_EQ(entry.channelImage.size(), (platform::CGSize{200, 200}))
            << test.name << ": the refreshed one";
        EXPECT_EQ(api.count("avatars"), test.avatarRequests) << test.name;
        EXPECT_EQ(events("widget.image_fetch_failed").size(), failedBefore) << test.name;
    }
}

TEST_F(ProviderAvatarTest, TheAvatarDownloadsWhileTheChannelRequestsWait) {
    auto record = storedRecord(pebbleAndPine, "Stored name", avatarURL(pebbleAndPine, 240));
    storeChannels({record});
    api.control("fault=hang&only=statistics");

    std::optional<SimpleEntry> entry;
    std::thread refresh([&] {
        ChannelStorageService store;
        entry = TallyfernIntentTimelineProvider(WidgetType::subscribers).entry(record.id, store);
    });
    // The statistics request gets no answer, yet the avatar is asked for.
    bool avatarAsked = api.waitFor("avatars");
    // The server's end fails the waiting request: the refresh ends with the stored record.
    kill(api.pid(), SIGTERM);
    refresh.join();

    EXPECT_TRUE(avatarAsked);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->shouldRetrySoon);
    EXPECT_EQ(entry->channel->channelName, "Stored name");
    // Whether the avatar's answer got out before the server ended is not for this test to know.
}

} // namespace
