#include "ClientFixture.h"
#include "platform/cache/ObjectStorage.h"

using namespace tallyfern;
using namespace tftest;

namespace {

// The client as the widget extension builds it, running as the extension.
class ExtensionClientTest : public ClientTest {
protected:
    void SetUp() override { useExtensionBundle(); }
    void TearDown() override { useAppBundle(); }

    static bool cached(const std::string& key) {
        return platform::ObjectStorage(platform::DiskConfig{YouTubeService::cacheName, 120, std::nullopt},
                                       platform::MemoryConfig{120})
            .existsObject(key);
    }
};

} // namespace

TEST_F(ExtensionClientTest, SendsItsOwnIdentifierAndKeepsItsOwnCache) {
    YouTubeService service;
    auto record = service.fetchChannel(orbitWorkshop);
    EXPECT_EQ(record.channelName, "Orbit Workshop");
    for (const auto& request : api.requests())
        EXPECT_EQ(request["bundleIdentifier"], "com.mossvale.Tallyfern.Countbloom");
    EXPECT_EQ(service.fetchChannel(orbitWorkshop), record);
    EXPECT_EQ(api.count("total"), 2);

    EXPECT_TRUE(cached(orbitWorkshop));
    useAppBundle();
    EXPECT_FALSE(cached(orbitWorkshop)) << "the app never sees the extension's entries";
}

TEST_F(ExtensionClientTest, StatisticsForARefresh) {
    auto [subscribers, views] = YouTubeService().fetchStatistics(pebbleAndPine);
    EXPECT_EQ(subscribers, "1284500");
    EXPECT_EQ(views, "98211034");
}
