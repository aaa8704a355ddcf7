#include "platform/widgetkit/WidgetCenter.h"
#include "tests/extension/ExtensionTesting.h"
#include "widgets/RefreshWidgetIntent.h"
#include "widgets/SelectChannelAppIntent.h"

using namespace tallyfern;
using namespace tftest;

namespace {

using Entities = std::vector<YouTubeChannelParam>;

class ChannelQueryTest : public testing::Test {
protected:
    TemporaryHome home;
    YouTubeChannelParamQuery query = YouTubeChannelParam::defaultQuery();
};

TEST_F(ChannelQueryTest, AnEmptyOrUndecodableStoreSuggestsNothingAndResolvesToTheIdentifiers) {
    for (const char* stored : {"", "[]", "{not json", "[{\"channelName\": 1}]"}) {
        storeRawChannels(stored);
        EXPECT_EQ(query.suggestedEntities(), Entities{}) << stored;
        EXPECT_EQ(query.entities({"A", "B"}), (Entities{{"A", "A"}, {"B", "B"}})) << stored;
        EXPECT_EQ(query.entities({}), Entities{}) << stored;
    }
}

TEST_F(ChannelQueryTest, SuggestsTheStoredChannelsInStoredOrder) {
    auto first = storedRecord(kidsCorner, "Kid's Corner");
    auto second = storedRecord(pebbleAndPine, "Pebble & Pine");
    storeChannels({first, second});
    EXPECT_EQ(query.suggestedEntities(),
              (Entities{{first.id, "Kid's Corner"}, {second.id, "Pebble & Pine"}}));
}

TEST_F(ChannelQueryTest, ResolvesInTheRequestedOrderKeepingDuplicatesAndUnknownIdentifiers) {
    auto a = storedRecord(kidsCorner, "A");
    auto b = storedRecord(pebbleAndPine, "B");
    auto sameId = b;
    sameId.channelName = "B again";
    storeChannels({a, b, sameId});
    auto lower = b.id;
    for (auto& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));

    EXPECT_EQ(query.entities({b.id, a.id, b.id, "gone", lower}),
              (Entities{{b.id, "B"}, {a.id, "A"}, {b.id, "B"}, {"gone", "gone"}, {lower, lower}}))
        << "the first stored record wins, and matching is case-sensitive";
}

TEST_F(ChannelQueryTest, ReadsTheStoreAfreshOnEveryCall) {
    auto record = storedRecord(kidsCorner, "Before");
    storeChannels({record});
    EXPECT_EQ(query.entities({record.id}), (Entities{{record.id, "Before"}}));
    record.channelName = "Renamed";
    storeChannels({record});
    EXPECT_EQ(query.entities({record.id}), (Entities{{record.id, "Renamed"}}));
    storeChannels({});
    EXPECT_EQ(query.suggestedEntities(), Entities{});
}

TEST(SelectChannelIntentTest, NamesTheIntentItReplacesAndSummarisesTheChannel) {
    SelectChannelAppIntent intent;
    EXPECT_EQ(intent.intentClassName(), "SelectChannelIntent");
    EXPECT_FALSE(intent.channel);
    EXPECT_EQ(intent.parameterSummary()->text("Pebble & Pine"), "View Pebble & Pine");
    EXPECT_EQ(YouTubeChannelParam({"id-1", "Pebble & Pine"}).displayRepresentation(),
              (platform::DisplayRepresentation{"Pebble & Pine"}));
}

class RefreshIntentTest : public testing::Test {
protected:
    TemporaryHome home;
};

TEST_F(RefreshIntentTest, RecordsTheTapAndReloadsOnlyItsKind) {
    const std::pair<RefreshWidgetIntent, const char*> cases[] = {
        {RefreshWidgetIntent::initWidgetKind("ViewCount"), "ViewCount"},
        {RefreshWidgetIntent(), "SubscriberCount"},
        {RefreshWidgetIntent::initWidgetKind("NoSuchKind"), "NoSuchKind"},
    };
    for (const auto& [intent, kind] : cases) {
        auto before = events("widget_manual_refresh.tapped").size();
        intent.perform();
        auto tapped = events("widget_manual_refresh.tapped");
        ASSERT_EQ(tapped.size(), before + 1) << kind;
        EXPECT_EQ(tapped.back().properties, (platform::AnalyticsProperties{{"widgetKind", {kind}}}));
        EXPECT_EQ(platform::WidgetCenter::shared().takePendingReloadRequests(),
                  std::vector{platform::WidgetReloadRequest::ofKind(kind)})
            << kind;
    }
}

TEST_F(RefreshIntentTest, TheButtonActionPerformsTheIntent) {
    auto action = RefreshWidgetIntent::initWidgetKind("CombinedCount").buttonAction();
    EXPECT_EQ(action.description, "RefreshWidgetIntent(CombinedCount)");
    action.perform();
    EXPECT_EQ(platform::WidgetCenter::shared().takePendingReloadRequests(),
              std::vector{platform::WidgetReloadRequest::ofKind("CombinedCount")});
}

} // namespace
