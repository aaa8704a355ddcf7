#include "platform/foundation/JSON.h"
#include "platform/network/URLSession.h"
#include "tests/support/SampleAPI.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class SampleAPITest : public testing::Test {
protected:
    tftest::SampleAPI api;

    std::pair<int, JSON> get(const std::string& pathAndQuery, bool withKey = true) const {
        std::string address = api.baseURL() + pathAndQuery + (withKey ? "&key=" + api.apiKey() : "");
        auto [body, response] = URLSession::shared().data(*URL::string(address));
        return {response.statusCode(), parseJSON(body)};
    }
};

// The width and height in a baseline or progressive JPEG's frame header.
std::pair<int, int> jpegSize(const std::string& bytes) {
    for (std::size_t i = 2; i + 9 < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) != 0xFF)
            return {0, 0};
        auto marker = static_cast<unsigned char>(bytes[i + 1]);
        auto length =
            static_cast<unsigned char>(bytes[i + 2]) << 8 | static_cast<unsigned char>(bytes[i + 3]);
        if (marker == 0xC0 || marker == 0xC2) {
            auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
            return {at(7) << 8 | at(8), at(5) << 8 | at(6)};
        }
        i += 2 + length;
    }
    return {0, 0};
}

} // namespace

TEST_F(SampleAPITest, KeyProblemsGetTheAPIsErrorBodies) {
    auto [wrongStatus, wrong] =
        get("channels?part=snippet&id=UCFBmANGxCWPEhjRhvqcitqB&key=not-the-key", false);
    EXPECT_EQ(wrongStatus, 400);
    EXPECT_EQ(wrong["error"]["code"], 400);
    EXPECT_EQ(wrong["error"]["message"], "API key not valid. Please pass a valid API key.");
    EXPECT_EQ(wrong["error"]["errors"][0]["reason"], "badRequest");
    EXPECT_EQ(wrong["error"]["status"], "INVALID_ARGUMENT");

    auto [missingStatus, missing] = get("channels?part=snippet&id=UCFBmANGxCWPEhjRhvqcitqB", false);
    EXPECT_EQ(missingStatus, 403);
    EXPECT_EQ(missing["error"]["status"], "PERMISSION_DENIED");

    api.control("quota=1");
    auto [quotaStatus, quota] = get("channels?part=snippet&id=UCFBmANGxCWPEhjRhvqcitqB");
    EXPECT_EQ(quotaStatus, 403);
    EXPECT_EQ(quota["error"]["errors"][0]["reason"], "quotaExceeded");
    EXPECT_EQ(quota["error"]["errors"][0]["domain"], "youtube.quota");
}

TEST_F(SampleAPITest, ChannelRepliesHaveTheAPIsShapes) {
    auto [status, reply] = get("channels?part=snippet&forHandle=%40PebblePine");
    ASSERT_EQ(status, 200);
    EXPECT_EQ(reply["kind"], "youtube#channelListResponse");
    EXPECT_EQ(reply["pageInfo"]["totalResults"], 1);
    const JSON& snippet = reply["items"][0]["snippet"];
    EXPECT_EQ(reply["items"][0]["id"], "UCFBmANGxCWPEhjRhvqcitqB");
    EXPECT_EQ(snippet["title"], "Pebble & Pine");
    EXPECT_EQ(snippet["customUrl"], "@pebblepine");
    EXPECT_EQ(snippet["thumbnails"]["high"]["url"],
              api.origin() + "/avatars/UCFBmANGxCWPEhjRhvqcitqB.jpg?s=240");

    auto [_, nothing] = get("channels?part=snippet&id=UCnothingMatchesThis00000");
    EXPECT_FALSE(nothing.contains("items"));
    EXPECT_EQ(nothing["pageInfo"]["totalResults"], 0);
}

TEST_F(SampleAPITest, AHiddenSubscriberCountIsLeftOut) {
    auto [status, reply] =
        get("channels?part=statistics&id=UCJ8dmbckCr10y9h2E0wBlFV,UCFBmANGxCWPEhjRhvqcitqB");
    ASSERT_EQ(status, 200);
    ASSERT_EQ(reply["items"].size(), 2u);
    const JSON& hidden = reply["items"][0]["statistics"];
    EXPECT_FALSE(hidden.contains("subscriberCount"));
    EXPECT_EQ(hidden["hiddenSubscriberCount"], true);
    EXPECT_EQ(hidden["viewCount"], "31877210");
    EXPECT_EQ(reply["items"][1]["statistics"]["subscriberCount"], "1284500");
}

TEST_F(SampleAPITest, SearchMatchesTitlesAndHandlesAndEscapesTitles) {
    struct Case {
        const char* query;
        std::vector<std::string> titles;
    };
    for (const auto& [query, titles] : std::initializer_list<Case>{
             {"garden", {"Garden Notes", "Tiny Garden Club"}},
             {"KID", {"Kid&#39;s Corner"}},
             {"caf%C3%89", {"Café Lumière"}},
             {"pebblepine", {"Pebble &amp; Pine"}},
             {"pebble%20%26", {"Pebble &amp; Pine"}},
             {"Pebble%20Pine", {}},
             {"%20", {}},
         }) {
        auto [status, reply] =
            get(std::string("search?part=snippet&q=") + query + "&type=channel&maxResults=50");
        ASSERT_EQ(status, 200) << query;
        std::vector<std::string> found;
        for (const auto& item : reply["items"])
            found.push_back(item["snippet"]["title"]);
        EXPECT_EQ(found, titles) << query;
    }
}

TEST_F(SampleAPITest, ServesJPEGAvatarsAtTheAddressesItHandsOut) {
    auto [body, response] =
        URLSession::shared().data(*URL::string(api.origin() + "/avatars/UCFBmANGxCWPEhjRhvqcitqB.jpg?s=240"));
    EXPECT_EQ(response.statusCode(), 200);
    EXPECT_EQ(response.value("Content-Type"), "image/jpeg");
    ASSERT_GT(body.size(), 4u);
    EXPECT_EQ(body.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(jpegSize(body), std::make_pair(240, 240));
    auto missing = URLSession::shared().data(*URL::string(api.origin() + "/avatars/UCnobody.jpg"));
    EXPECT_EQ(missing.second.statusCode(), 404);
}

TEST_F(SampleAPITest, CountsRequestsPerRouteAndLogsThemWithoutTheKey) {
    get("search?part=snippet&q=orbit&type=channel&maxResults=50");
    get("channels?part=snippet&id=UCQEZRqLbgxWKzJxMrkN8EU2");
    get("channels?part=statistics&id=UCQEZRqLbgxWKzJxMrkN8EU2");
    JSON stats = api.stats();
    EXPECT_EQ(stats["search"], 1);
    EXPECT_EQ(stats["channels.id"], 1);
    EXPECT_EQ(stats["statistics"], 1);
    EXPECT_EQ(stats["total"], 3);
    JSON log = api.requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]["parameters"]["q"], "orbit");
    EXPECT_FALSE(log[0]["parameters"].contains("key"));
    EXPECT_EQ(log[0]["keyAccepted"], true);
    EXPECT_EQ(log[0]["target"].get<std::string>().find(api.apiKey()), std::string::npos);

    api.control("reset=1");
    EXPECT_EQ(api.stats()["total"], 0);
}

TEST_F(SampleAPITest, SwitchesAreCheckedAndReported) {
    JSON state = api.control("latency_ms=5&status=503&fault=notjson&quota=1");
    EXPECT_EQ(state["latency_ms"], 5);
    EXPECT_EQ(state["status"], 503);
    EXPECT_EQ(state["fault"], "notjson");
    EXPECT_EQ(state["quota"], 1);
    for (const char* bad : {"latency_ms=-1", "status=99", "fault=explode", "quota=2", "volume=11"})
        EXPECT_THROW(api.control(bad), std::runtime_error) << bad;
    EXPECT_EQ(api.control("fault=none")["status"], 503);
    auto [status, reply] = get("channels?part=snippet&id=UCQEZRqLbgxWKzJxMrkN8EU2");
    EXPECT_EQ(status, 503);
    EXPECT_EQ(reply["error"]["status"], "UNAVAILABLE");
}
