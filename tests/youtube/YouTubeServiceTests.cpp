#include "ClientFixture.h"
#include "platform/cache/ObjectStorage.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Task.h"
#include "platform/network/URLError.h"
#include "tests/support/LoopbackServer.h"

#include <filesystem>
#include <fstream>
#include <thread>

using namespace tallyfern;
using namespace tftest;
using platform::DecodingError;
using platform::URLError;

namespace {

using YouTubeServiceTest = ClientTest;

std::vector<std::string> onePair = {"channels.id", "statistics"};

} // namespace

TEST_F(YouTubeServiceTest, FetchesTheFullRecordWithTheBundleIdentifier) {
    YouTubeService service;
    auto record = service.fetchChannel(pebbleAndPine);
    EXPECT_EQ(record.channelName, "Pebble & Pine");
    EXPECT_EQ(record.channelId, pebbleAndPine);
    EXPECT_EQ(record.subCount, "1284500");
    EXPECT_EQ(record.viewCount, "98211034");
    EXPECT_EQ(record.profileImage, api.origin() + "/avatars/" + pebbleAndPine + ".jpg?s=240");
    EXPECT_FALSE(record.bgColor || record.accentColor || record.numberColor || record.milestoneEnabled);
    EXPECT_EQ(routes(), onePair);
    for (const auto& request : api.requests()) {
        EXPECT_EQ(request["bundleIdentifier"], "com.mossvale.Tallyfern");
        EXPECT_EQ(request["keyAccepted"], true);
    }
    EXPECT_EQ(api.requests()[0]["target"],
              "/youtube/v3/channels?part=snippet&id=" + pebbleAndPine + "&key=REDACTED");
}

TEST_F(YouTubeServiceTest, RepeatsWithin120SecondsComeFromTheCache) {
    YouTubeService service;
    auto first = service.fetchChannel(pebbleAndPine);
    clock->advance(119);
    EXPECT_EQ(service.fetchChannel(pebbleAndPine), first);
    EXPECT_EQ(YouTubeService().fetchChannel(pebbleAndPine), first) << "a new client finds the disk entry";
    EXPECT_EQ(routes(), onePair);

    clock->advance(2);
    auto third = service.fetchChannel(pebbleAndPine);
    EXPECT_NE(third.id, first.id);
    EXPECT_EQ(routes(), (std::vector<std::string>{"channels.id", "statistics", "channels.id", "statistics"}));
}

TEST_F(YouTubeServiceTest, SpacesInAnIdAreDroppedForTheRequestAndTheCache) {
    YouTubeService service;
    auto spaced = service.fetchChannel("UCFB mANGxCW PEhjRhvqcitqB");
    EXPECT_EQ(api.requests()[0]["parameters"]["id"], pebbleAndPine);
    EXPECT_EQ(service.fetchChannel(pebbleAndPine), spaced);
    EXPECT_EQ(routes(), onePair);
}

TEST_F(YouTubeServiceTest, ACachedRecordWithoutAViewCountIsFetchedAgain) {
    YouTubeChannel stale;
    stale.channelName = "Old name";
    stale.profileImage = "https://old";
    stale.subCount = "1";
    stale.channelId = pebbleAndPine;
    platform::ObjectStorage(platform::DiskConfig{YouTubeService::cacheName, 120, std::nullopt},
                            platform::MemoryConfig{120})
        .setObject(stale.encode(), pebbleAndPine);
    auto record = YouTubeService().fetchChannel(pebbleAndPine);
    EXPECT_EQ(record.channelName, "Pebble & Pine");
    EXPECT_EQ(record.viewCount, "98211034");
    EXPECT_EQ(routes(), onePair);
}

TEST_F(YouTubeServiceTest, ACorruptCacheEntryIsAMiss) {
    YouTubeService().fetchChannel(pebbleAndPine);
    platform::ObjectStorage storage(platform::DiskConfig{YouTubeService::cacheName, 120, std::nullopt},
                                    platform::MemoryConfig{120});
    std::ofstream(storage.filePath(pebbleAndPine), std::ios::trunc)
        << R"({"key":")" << pebbleAndPine << R"(","val)";
    EXPECT_EQ(YouTubeService().fetchChannel(pebbleAndPine).channelName, "Pebble & Pine");
    EXPECT_EQ(api.count("channels.id"), 2);
}

TEST_F(YouTubeServiceTest, WithoutACacheEveryFetchGoesOut) {
    std::filesystem::path folder = platform::FileLocations::cachesDirectory() / YouTubeService::cacheName;
    std::ofstream(folder) << "a file where the cache folder belongs";
    YouTubeService service;
    EXPECT_FALSE(service.hasStorage());
    service.fetchChannel(pebbleAndPine);
    service.fetchChannel(pebbleAndPine);
    EXPECT_EQ(api.count("channels.id"), 2);
}

TEST_F(YouTubeServiceTest, AFailedCacheWriteFailsTheFetch) {
    YouTubeService service;
    std::filesystem::path folder = platform::FileLocations::cachesDirectory() / YouTubeService::cacheName;
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "a file where the cache folder belongs";
    auto error = errorOf<platform::StorageError>([&] { service.fetchChannel(pebbleAndPine); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCode(), platform::StorageError::writeFailed);
}

TEST_F(YouTubeServiceTest, AnyStatusOf400OrMoreIsAServerError) {
    for (const char* switches : {"quota=1", "quota=0&status=500", "status=404", "status=400"}) {
        api.control(switches);
        auto error = errorOf<TallyfernError>([] { YouTubeService().fetchStatistics(pebbleAndPine); });
        EXPECT_EQ(error, TallyfernError::serverError) << switches;
    }
    setenv("TALLYFERN_API_KEY", "not-the-key", 1);
    api.control("status=0");
    EXPECT_EQ(errorOf<TallyfernError>([] { YouTubeService().fetchChannel(orbitWorkshop); }),
              TallyfernError::serverError);
}

TEST_F(YouTubeServiceTest, UnknownChannelsAreNotFound) {
    YouTubeService service;
    EXPECT_EQ(errorOf<TallyfernError>([&] { service.fetchChannel("UCnobodyHasThisId00000000"); }),
              TallyfernError::channelNotfound);
    EXPECT_EQ(errorOf<TallyfernError>([&] { service.fetchStatistics("UCnobodyHasThisId00000000"); }),
              TallyfernError::channelNotfound);
    EXPECT_EQ(errorOf<TallyfernError>([&] { service.fetchChannelByHandle("@nobody"); }),
              TallyfernError::channelNotfound);
}

TEST_F(YouTubeServiceTest, AHiddenSubscriberCountFailsWithKeyNotFound) {
    auto error = errorOf<DecodingError>([] { YouTubeService().fetchChannel(quietHarbor); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(error->key(), "subscriberCount");
}

TEST_F(YouTubeServiceTest, BrokenRepliesAreErrorsNotCrashes) {
    struct Case {
        const char* fault;
        std::optional<URLError::Code> transport; // none: a decoding error
    };
    for (auto [fault, transport] : std::initializer_list<Case>{{"reset", URLError::networkConnectionLost},
                                                               {"truncate", URLError::networkConnectionLost},
                                                               {"garbage", URLError::badServerResponse},
                                                               {"notjson", std::nullopt}}) {
        api.control(std::string("fault=") + fault);
        YouTubeService service;
        if (transport) {
            auto error = errorOf<URLError>([&] { service.fetchChannel(orbitWorkshop); });
            EXPECT_EQ(error ? error->errorCode() : URLError::unknown, *transport) << fault;
        } else {
            auto error = errorOf<DecodingError>([&] { service.fetchChannel(orbitWorkshop); });
            EXPECT_EQ(error ? error->kind() : DecodingError::Kind::keyNotFound,
                      DecodingError::Kind::dataCorrupted);
        }
    }
}

TEST_F(YouTubeServiceTest, ANeverAnsweringServerIsLeftWhenTheTaskIsCancelled) {
    api.control("fault=hang");
    YouTubeService service;
    platform::CancellationToken token;
    std::optional<URLError> error;
    std::thread fetching([&] {
        platform::CancellationToken::Scope scope(token);
        error = errorOf<URLError>([&] { service.fetchChannel(orbitWorkshop); });
    });
    ASSERT_TRUE(api.waitFor("channels.id"));
    token.cancel();
    fetching.join();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCode(), URLError::cancelled);
}

TEST_F(YouTubeServiceTest, AnAddressThatCannotBeFormedIsInvalidURL) {
    for (const char* base : {"", "not an address/", "youtube/v3/"}) {
        setenv("TALLYFERN_API_BASE_URL", base, 1);
        YouTubeService service;
        EXPECT_EQ(errorOf<TallyfernError>([&] { service.makeURL("channels?part=snippet&id=x"); }),
                  TallyfernError::invalidURL)
            << base;
        EXPECT_EQ(errorOf<TallyfernError>([&] { service.fetchChannel(orbitWorkshop); }),
                  TallyfernError::invalidURL);
    }
    EXPECT_EQ(api.count("total"), 0);
}

TEST_F(YouTubeServiceTest, MakeURLAppendsTheKey) {
    YouTubeService service;
    EXPECT_EQ(service.makeURL("channels?part=statistics&id=UC1").absoluteString(),
              api.baseURL() + "channels?part=statistics&id=UC1&key=" + api.apiKey());
}

TEST(YouTubeServiceKey, AKeyWithQuerySignsReachesTheAPIWhole) {
    TemporaryHome home;
    // Set before the sample API starts, which then accepts this key alone.
    setenv("TALLYFERN_API_KEY", "AIza#Sy&key=other+x%41 y", 1);
    SampleAPI api;
    YouTubeService service;
    EXPECT_EQ(service.fetchStatistics(pebbleAndPine).first, "1284500");
    auto requests = api.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["keyAccepted"], true);
    EXPECT_EQ(requests[0]["target"],
              "/youtube/v3/channels?part=statistics&id=" + pebbleAndPine + "&key=REDACTED")
        << "the key adds no parameter and no fragment of its own";
}

TEST_F(YouTubeServiceTest, AReplyFarLargerThanAnyOfTheAPIsIsRefusedUnread) {
    // Four hundred thousand empty items: 1.2 MB on the wire and far more once decoded.
    std::string body = R"({"items":[)";
    for (int i = 0; i < 400'000; ++i)
        body += "{},";
    body += "{}]}";
    LoopbackServer server(
        {{"/youtube/v3/channels?part=statistics&id=" + pebbleAndPine + "&key=" + api.apiKey(),
          {200, "application/json", body}}});
    setenv("TALLYFERN_API_BASE_URL", server.url("/youtube/v3/").c_str(), 1);
    auto error = errorOf<URLError>([] { YouTubeService().fetchStatistics(pebbleAndPine); });
    EXPECT_EQ(error ? error->errorCode() : URLError::unknown, URLError::dataLengthExceedsMaximum);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(YouTubeServiceTest, ConcurrentFetchesThroughOneClient) {
    YouTubeService service;
    std::vector<std::string> ids = {pebbleAndPine,
                                    orbitWorkshop,
                                    "UCTHYXvprq3H6Hy3CA0q_VFr",
                                    "UC97qZ8N-nNnGZsTr32bZwKo",
                                    "UCDntw7QGhicD3IfitnAZIYL",
                                    "UCLFExFWerrkYLM2ma-AP-8s"};
    platform::ThrowingTaskGroup<YouTubeChannel> group;
    for (int round = 0; round < 2; ++round)
        for (const auto& id : ids)
            group.addTask([&service, id] { return service.fetchChannel(id); });
    auto records = group.waitForAll();
    ASSERT_EQ(records.size(), 2 * ids.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].channelId, ids[i % ids.size()]);
    EXPECT_GE(api.count("channels.id"), static_cast<int>(ids.size()));
}
