#include "core/AppGroup.h"
#include "core/ChannelStorageService.h"
#include "core/RefreshFrequencies.h"
#include "core/WidgetSettings.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/foundation/FileLocations.h"
#include "platform/widgetkit/WidgetCenter.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace tallyfern;
using platform::AnalyticsRecorder;
using platform::WidgetCenter;
using platform::WidgetReloadRequest;

namespace {

class SharedStoreTest : public testing::Test {
protected:
    tftest::TemporaryHome home;
    ChannelStorageService store;
};

YouTubeChannel sampleChannel(const std::string& name) {
    YouTubeChannel channel;
    channel.channelName = name;
    channel.profileImage = "https://example.com/" + name + ".jpg";
    channel.subCount = "1234";
    channel.channelId = "UCabcdefghijklmnopqrstuv";
    return channel;
}

TEST_F(SharedStoreTest, AFreshInstallReadsEveryDefault) {
    EXPECT_EQ(AppGroup::defaults(), platform::UserDefaults::suite(AppGroup::identifier));
    EXPECT_EQ(AppGroup::defaults()->path().parent_path().parent_path(),
              platform::FileLocations::appGroupContainer("group.com.mossvale.Statmoor"));

    EXPECT_EQ(StoreKeys::channels().get(), "");
    EXPECT_EQ(StoreKeys::refreshFrequency().get(), "");
    EXPECT_EQ(StoreKeys::lastKnownSubCounts().get(), "");
    EXPECT_FALSE(StoreKeys::simplifyNumbers().get());
    EXPECT_TRUE(StoreKeys::showUpdateTime().get());
    EXPECT_FALSE(StoreKeys::showWidgetRefreshButton().get());
    EXPECT_EQ(StoreKeys::widgetFont().get(), "default");
    EXPECT_EQ(StoreKeys::widgetTapDestination().get(), "youtube");
    EXPECT_EQ(StoreKeys::reviewPromptRequestCount().get(), 0);
    EXPECT_EQ(StoreKeys::reviewPromptLastRequestedTimestamp().get(), 0.0);
    EXPECT_FALSE(StoreKeys::reviewPromptHasTappedRateButton().get());
    EXPECT_FALSE(StoreKeys::hasCompletedOnboarding().get());

    EXPECT_TRUE(store.storedChannels().empty());
    EXPECT_EQ(store.storedRefreshFrequency(), RefreshFrequencies::SIX_HR);
    EXPECT_EQ(storedWidgetFont(), WidgetFont::default_);
    EXPECT_EQ(storedWidgetTapDestination(), WidgetTapDestination::youtube);
}

TEST_F(SharedStoreTest, KeysAreStoredWithTheirTypes) {
    StoreKeys::showUpdateTime().set(false);
    StoreKeys::widgetFont().set("serif");
    StoreKeys::reviewPromptRequestCount().set(2);
    StoreKeys::reviewPromptLastRequestedTimestamp().set(1.5);
    store.storeChannels({sampleChannel("A")});
    auto suite = AppGroup::defaults();
    EXPECT_EQ(suite->typeForKey("showUpdateTime"), platform::StoredType::flag);
    EXPECT_EQ(suite->typeForKey("widgetFont"), platform::StoredType::text);
    EXPECT_EQ(suite->typeForKey("reviewPromptRequestCount"), platform::StoredType::integer);
    EXPECT_EQ(suite->typeForKey("reviewPromptLastRequestedTimestamp"), platform::StoredType::number);
    EXPECT_EQ(suite->typeForKey("channels"), platform::StoredType::data);
}

TEST_F(SharedStoreTest, ChannelsRoundTripInListOrderAndUndecodableListsReadAsEmpty) {
    std::vector<YouTubeChannel> channels{sampleChannel("B"), sampleChannel("A"), sampleChannel("B")};
    store.storeChannels(channels);
    EXPECT_EQ(store.storedChannels(), channels);
    EXPECT_EQ(ChannelStorageService().storedChannels(), channels);

    auto record =
        R"({"channelName":"A","profileImage":"p","subCount":"1","viewCount":null,"channelId":"UC1",)"
        R"("bgColor":null,"accentColor":null,"numberColor":null,"milestoneEnabled":false)";
    struct Case {
        const char* label;
        std::string stored;
    } cases[] = {
        {"one record lacks id", std::string("[") + record + R"(,"id":"X"},)" + record + "}]"},
        {"malformed JSON", "[{"},
        {"an object, not a list", std::string(record) + R"(,"id":"X"})"},
        {"empty data", ""},
    };
    for (const auto& c : cases) {
        StoreKeys::channels().set(c.stored);
        EXPECT_TRUE(store.storedChannels().empty()) << c.label;
    }
    StoreKeys::channels().set(std::string("[") + record + R"(,"id":"X"}])");
    EXPECT_EQ(store.storedChannels().size(), 1u);
}

TEST(RefreshFrequenciesTest, CasesLabelsAndIntervals) {
    struct Case {
        RefreshFrequencies frequency;
        double minutes;
        const char* label;
        double seconds;
    } cases[] = {{RefreshFrequencies::THIRTY_MIN, 30, "30 Minutes", 1800},
                 {RefreshFrequencies::ONE_HR, 60, "1 Hour", 3600},
                 {RefreshFrequencies::SIX_HR, 360, "6 Hours", 21600},
                 {RefreshFrequencies::TWELVE_HR, 720, "12 Hours", 43200}};
    ASSERT_EQ(RefreshFrequencies::allCases().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(RefreshFrequencies::allCases()[i], c.frequency);
        EXPECT_EQ(c.frequency.rawValue(), c.minutes);
        EXPECT_EQ(c.frequency.label(), c.label);
        EXPECT_EQ(c.frequency.reloadInterval(), c.seconds);
        EXPECT_EQ(RefreshFrequencies::initRawValue(c.minutes), c.frequency);
        EXPECT_EQ(platform::encodeJSON(c.frequency.encode()), std::to_string(static_cast<int>(c.minutes)));
    }
    for (double other : {0.0, 29.0, 30.5, 361.0, -30.0})
        EXPECT_EQ(RefreshFrequencies::initRawValue(other), std::nullopt) << other;
}

TEST_F(SharedStoreTest, StoredRefreshFrequencyFallsBackToSixHours) {
    struct Case {
        const char* stored;
        RefreshFrequencies expected;
    } cases[] = {{"30", RefreshFrequencies::THIRTY_MIN},
                 {"60.0", RefreshFrequencies::ONE_HR},
                 {"720", RefreshFrequencies::TWELVE_HR},
                 {"45", RefreshFrequencies::SIX_HR},
                 {"0", RefreshFrequencies::SIX_HR},
                 {"\"30\"", RefreshFrequencies::SIX_HR},
                 {"{\"rawValue\":30}", RefreshFrequencies::SIX_HR},
                 {"true", RefreshFrequencies::SIX_HR},
                 {"", RefreshFrequencies::SIX_HR}};
    for (const auto& c : cases) {
        StoreKeys::refreshFrequency().set(c.stored);
        EXPECT_EQ(store.storedRefreshFrequency(), c.expected) << c.stored;
    }
}

TEST_F(SharedStoreTest, SetRefreshFrequencyRecordsWritesAndReloadsOnlyOnChange) {
    struct Case {
        std::optional<std::string> stored;
        RefreshFrequencies value;
        bool changes;
        const char* label;
    } cases[] = {
        {std::nullopt, RefreshFrequencies::SIX_HR, false, "6 Hours"},
        {"360", RefreshFrequencies::SIX_HR, false, "6 Hours"},
        {"99", RefreshFrequencies::SIX_HR, false, "6 Hours"},
        {"99", RefreshFrequencies::THIRTY_MIN, true, "30 Minutes"},
        {"30", RefreshFrequencies::TWELVE_HR, true, "12 Hours"},
        {std::nullopt, RefreshFrequencies::ONE_HR, true, "1 Hour"},
    };
    auto& recorder = AnalyticsRecorder::mainInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label + std::string(c.changes ? " from another value" : " unchanged"));
        if (c.stored)
            StoreKeys::refreshFrequency().set(*c.stored);
        else
            AppGroup::defaults()->removeObject(StoreKeys::refreshFrequencyKey);
        WidgetCenter::shared().takePendingReloadRequests();
        auto eventsBefore = recorder.queuedCount();

        store.setRefreshFrequency(c.value);

        auto events = recorder.queuedEvents();
        auto reloads = WidgetCenter::shared().takePendingReloadRequests();
        if (!c.changes) {
            EXPECT_EQ(events.size(), eventsBefore);
            EXPECT_TRUE(reloads.empty());
            EXPECT_EQ(StoreKeys::refreshFrequency().get(), c.stored.value_or(""));
            continue;
        }
        ASSERT_EQ(events.size(), eventsBefore + 1);
        EXPECT_EQ(events.back().name, "refresh_frequency.updated");
        EXPECT_EQ(events.back().properties, (platform::AnalyticsProperties{{"refreshFrequency", c.label}}));
        EXPECT_EQ(StoreKeys::refreshFrequency().get(), std::to_string(static_cast<int>(c.value.rawValue())));
        EXPECT_EQ(store.storedRefreshFrequency(), c.value);
        EXPECT_EQ(reloads, std::vector<WidgetReloadRequest>{WidgetReloadRequest::all()});
    }
}

TEST(WidgetSettingsTest, StoredTextsSelectOnlyExactRawValues) {
    struct FontCase {
        const char* stored;
        WidgetFont font;
    } fonts[] = {{"default", WidgetFont::default_}, {"rounded", WidgetFont::rounded},
                 {"serif", WidgetFont::serif},      {"monospaced", WidgetFont::monospaced},
                 {"Serif", WidgetFont::default_},   {"", WidgetFont::default_},
                 {"serif ", WidgetFont::default_}};
    for (const auto& c : fonts)
        EXPECT_EQ(widgetFontFromStored(c.stored), c.font) << '"' << c.stored << '"';

    struct DestinationCase {
        const char* stored;
        WidgetTapDestination destination;
    } destinations[] = {{"studio", WidgetTapDestination::studio},
                        {"youtube", WidgetTapDestination::youtube},
                        {"Studio", WidgetTapDestination::youtube},
                        {"", WidgetTapDestination::youtube}};
    for (const auto& c : destinations)
        EXPECT_EQ(widgetTapDestinationFromStored(c.stored), c.destination) << '"' << c.stored << '"';

    for (auto font : allWidgetFonts)
        EXPECT_EQ(initRawValue<WidgetFont>(rawValue(font)), font);
    EXPECT_EQ(rawValue(WidgetFont::default_), "default");
    for (auto type : allColorTypes)
        EXPECT_EQ(initRawValue<ColorType>(rawValue(type)), type);
    EXPECT_EQ(initRawValue<ColorType>("Accent"), std::nullopt);
}

TEST_F(SharedStoreTest, StoredWidgetSettingsFollowTheStore) {
    StoreKeys::widgetFont().set("Serif");
    StoreKeys::widgetTapDestination().set("Studio");
    EXPECT_EQ(storedWidgetFont(), WidgetFont::default_);
    EXPECT_EQ(storedWidgetTapDestination(), WidgetTapDestination::youtube);
    StoreKeys::widgetFont().set("monospaced");
    StoreKeys::widgetTapDestination().set("studio");
    EXPECT_EQ(storedWidgetFont(), WidgetFont::monospaced);
    EXPECT_EQ(storedWidgetTapDestination(), WidgetTapDestination::studio);
}

} // namespace
