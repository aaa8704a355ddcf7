#include "ClientFixture.h"
#include "platform/foundation/URL.h"
#include "platform/network/URLError.h"

using namespace tallyfern;
using namespace tftest;

namespace {

using SearchTest = ClientTest;

std::vector<std::string> titles(const std::vector<Channel>& channels) {
    std::vector<std::string> names;
    for (const auto& channel : channels)
        names.push_back(channel.channelName);
    return names;
}

} // namespace

TEST_F(SearchTest, TheQueryPicksTheRoute) {
    struct Case {
        std::string query;
        std::string route;
        std::string parameter, value; // what the first request carried
    };
    for (const auto& [query, route, parameter, value] : std::vector<Case>{
             {"  " + pebbleAndPine + "  ", "channels.id", "id", pebbleAndPine},
             {"\t" + orbitWorkshop + "\u00a0", "channels.id", "id", orbitWorkshop},
             {"uc" + pebbleAndPine.substr(2), "search", "q", "uc" + pebbleAndPine.substr(2)},
             {pebbleAndPine.substr(0, 23), "search", "q", pebbleAndPine.substr(0, 23)},
             {pebbleAndPine + "x", "search", "q", pebbleAndPine + "x"},
             {"@pebblepine\t", "channels.forHandle", "forHandle", "@pebblepine"},
             {"\u3000@pebble pine ", "channels.forHandle", "forHandle", "@pebblepine"},
             {"\n@pebblepine", "search", "q", "\n@pebblepine"},
             {"pebble", "search", "q", "pebble"},
         }) {
        api.control("reset=1");
        try {
            YouTubeService().search(query);
        } catch (const std::exception&) {
            // Some of these find nothing; only the route matters here.
        }
        auto log = api.requests();
        ASSERT_FALSE(log.empty()) << query;
        EXPECT_EQ(log[0]["route"], route) << query;
        EXPECT_EQ(log[0]["parameters"][parameter], value) << query;
    }
}

TEST_F(SearchTest, AnIdOrHandleGivesOneRowFromTheFullRecord) {
    auto byId = YouTubeService().search(" " + pebbleAndPine);
    ASSERT_EQ(byId.size(), 1u);
    EXPECT_EQ(byId[0].channelId, pebbleAndPine);
    EXPECT_EQ(byId[0].channelName, "Pebble & Pine");
    EXPECT_EQ(byId[0].profileImage, api.origin() + "/avatars/" + pebbleAndPine + ".jpg?s=240");
    auto byHandle = YouTubeService().search("@PebblePine");
    ASSERT_EQ(byHandle.size(), 1u);
    EXPECT_EQ(byHandle[0].channelId, pebbleAndPine);
    EXPECT_NE(byHandle[0].id, byId[0].id);
}

TEST_F(SearchTest, FreeTextReachesTheAPIEncodedAsOneValue) {
    for (const std::string query : {"Pebble & Pine", "#1 channel", "1+1=2", "a&type=video",
                                    "Caf\u00e9 Lumi\u00e8re", "Pebble Pine ", "50% off/now?"}) {
        api.control("reset=1");
        try {
            YouTubeService().search(query);
        } catch (const TallyfernError&) {
        }
        auto first = api.requests().at(0);
        EXPECT_EQ(first["target"],
                  "/youtube/v3/search?part=snippet&q=" + platform::percentEncodeQueryValue(query) +
                      "&type=channel&maxResults=50&key=REDACTED")
            << query;
        EXPECT_EQ(first["parameters"]["q"], query);
        EXPECT_EQ(first["parameters"]["type"], "channel") << "the query added no parameter of its own";
        EXPECT_EQ(first["parameters"].size(), 4u) << query;
    }
}

TEST_F(SearchTest, ResultsKeepTheAPIsOrderAndReadAsText) {
    YouTubeService service;
    EXPECT_EQ(titles(service.search("garden")),
              (std::vector<std::string>{"Garden Notes", "Tiny Garden Club"}));
    EXPECT_EQ(titles(service.search("Kid")), std::vector<std::string>{"Kid's Corner"});
    EXPECT_EQ(titles(service.search("pebble &")), std::vector<std::string>{"Pebble & Pine"});
    EXPECT_EQ(routes(), (std::vector<std::string>{"search", "search", "search"}));
}

TEST_F(SearchTest, NothingFoundFallsBackToTheTrimmedNameAsAHandle) {
    auto found = YouTubeService().search("Pebble Pine ");
    EXPECT_EQ(titles(found), std::vector<std::string>{"Pebble & Pine"});
    auto log = api.requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]["parameters"]["q"], "Pebble Pine ");
    EXPECT_EQ(log[1]["route"], "channels.forHandle");
    EXPECT_EQ(log[1]["parameters"]["forHandle"], "PebblePine");
    EXPECT_EQ(log[2]["route"], "statistics");
}

TEST_F(SearchTest, WhenTheFallbackFailsForAnyReasonNothingIsFound) {
    for (const char* switches :
         {"", "only=channels.forHandle&fault=reset", "only=channels.forHandle&status=500",
          "only=channels.forHandle&fault=notjson", "only=statistics&fault=truncate"}) {
        api.control(std::string("reset=1&fault=none&status=0&only=&") + switches);
        auto error = errorOf<TallyfernError>([] { YouTubeService().search(" zzz nothing here"); });
        EXPECT_EQ(error, TallyfernError::channelNotfound) << switches;
        EXPECT_EQ(routes().at(0), "search") << switches;
    }
    api.control("reset=1&fault=none&only=&status=0");
    EXPECT_EQ(errorOf<TallyfernError>([] { YouTubeService().search("zzz"); }),
              TallyfernError::channelNotfound);
    EXPECT_EQ(api.requests()[1]["parameters"]["forHandle"], "zzz");
}

TEST_F(SearchTest, ErrorsOfTheSearchItselfPassThrough) {
    api.control("only=search&fault=reset");
    auto transport = errorOf<platform::URLError>([] { YouTubeService().search("garden"); });
    ASSERT_TRUE(transport);
    EXPECT_EQ(transport->errorCode(), platform::URLError::networkConnectionLost);
    api.control("fault=none&status=403&only=");
    EXPECT_EQ(errorOf<TallyfernError>([] { YouTubeService().search("garden"); }),
              TallyfernError::serverError);
    EXPECT_EQ(errorOf<TallyfernError>([] { YouTubeService().search("@pebblepine"); }),
              TallyfernError::serverError);
}

TEST(SearchTitleReferences, OnlyTheCharactersAReferenceCanSpanAreRead) {
    const std::string run(100'000, '&');
    struct Case {
        std::string html;
        std::string text;
    };
    for (const auto& [html, text] : std::initializer_list<Case>{
             {run + "&amp;", run + "&"},
             {run + ";", run + ";"},
             {"&&&amp;;", "&&&;"},
             {"&#1114111;&#x10FFFF;", "\U0010FFFF\U0010FFFF"},
             {"&#01114111; &#x010FFFF;", "&#01114111; &#x010FFFF;"},
             {"&ampampamp; &amp&amp;", "&ampampamp; &amp&"},
             {"&x;&amp;", "&x;&"},
             {"& amp; &;", "& amp; &;"},
         })
        EXPECT_EQ(decodeCharacterReferences(html), text)
            << html.substr(html.size() > 40 ? html.size() - 40 : 0);
}
