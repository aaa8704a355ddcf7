#include "core/APIRecords.h"
#include "core/TallyfernError.h"
#include "tests/support/DecodingErrors.h"

#include <gtest/gtest.h>
#include <unordered_set>

using namespace tallyfern;
using platform::DecodingError;

namespace {

using tftest::decodingErrorOf;

const char* searchItem = R"({"id":{"channelId":"UCFBmANGxCWPEhjRhvqcitqB"},"snippet":{
    "channelId":"UCFBmANGxCWPEhjRhvqcitqB","title":"Pebble &amp; Pine",
    "thumbnails":{"default":{"url":"https://a/88"},"high":{"url":"https://a/240"}}}})";

} // namespace

TEST(ResponseDecoding, MissingOrNullItemsAreAbsent) {
    for (const char* reply :
         {R"({"kind":"youtube#channelListResponse","pageInfo":{"totalResults":0}})", R"({"items":null})"})
        EXPECT_FALSE(Response<ChannelID>::decode(std::string(reply)).items.has_value()) << reply;
    EXPECT_EQ(Response<ChannelID>::decode(std::string(R"({"items":[]})")).items->size(), 0u);
}

TEST(ResponseDecoding, OneBadItemFailsTheWholeReply) {
    std::string reply = std::string(R"({"items":[)") + searchItem +
                        R"(,{"snippet":{"channelId":"UC2","title":"No pictures"}}]})";
    auto error = decodingErrorOf([&] { Response<Channel>::decode(reply); });
    EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(error.key(), "thumbnails");
    EXPECT_EQ(error.codingPathText(), "items/Index 1/snippet");
}

TEST(ResponseDecoding, StatisticsNeedTheirCountsAsText) {
    auto hidden = decodingErrorOf([] {
        Response<Statistics>::decode(
            std::string(R"({"items":[{"statistics":{"viewCount":"5","hiddenSubscriberCount":true}}]})"));
    });
    EXPECT_EQ(hidden.kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(hidden.key(), "subscriberCount");

    auto number = decodingErrorOf([] {
        Response<Statistics>::decode(
            std::string(R"({"items":[{"statistics":{"subscriberCount":1200,"viewCount":"5"}}]})"));
    });
    EXPECT_EQ(number.kind(), DecodingError::Kind::typeMismatch);

    auto figures = Response<Statistics>::decode(
        std::string(R"({"items":[{"statistics":{"subscriberCount":"0012","viewCount":"98211034"}}]})"));
    EXPECT_EQ(figures.items->at(0).subscriberCount, "0012");
    EXPECT_EQ(figures.items->at(0).viewCount, "98211034");
}

TEST(ResponseDecoding, RepliesThatAreNoObjectFail) {
    EXPECT_EQ(decodingErrorOf([] { Response<Channel>::decode(std::string("<html></html>")); }).kind(),
              DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(decodingErrorOf([] { Response<Channel>::decode(std::string("[]")); }).kind(),
              DecodingError::Kind::typeMismatch);
    EXPECT_EQ(decodingErrorOf([] { Response<Channel>::decode(std::string(R"({"items":{}})")); }).kind(),
              DecodingError::Kind::typeMismatch);
}

TEST(RecordDecoding, ReadsTheFieldsFromTheirPaths) {
    auto search = Channel::decode(platform::parseJSON(searchItem));
    EXPECT_EQ(search.channelId, "UCFBmANGxCWPEhjRhvqcitqB");
    EXPECT_EQ(search.channelName, "Pebble & Pine");
    EXPECT_EQ(search.profileImage, "https://a/240");

    auto channel = ChannelID::decode(platform::parseJSON(
        R"({"id":"UCQEZRqLbgxWKzJxMrkN8EU2","snippet":{"title":"R&amp;D","thumbnails":{"high":{"url":"https://b"}}}})"));
    EXPECT_EQ(channel.channelId, "UCQEZRqLbgxWKzJxMrkN8EU2");
    EXPECT_EQ(channel.channelName, "R&amp;D") << "channels replies are plain text and stay as sent";
}

TEST(RecordDecoding, EveryDecodingGivesAFreshId) {
    std::string reply = std::string(R"({"items":[)") + searchItem + "]}";
    auto first = Response<Channel>::decode(reply).items->at(0);
    auto second = Response<Channel>::decode(reply).items->at(0);
    EXPECT_NE(first.id, second.id);
}

TEST(CharacterReferences, SearchTitlesReadAsText) {
    struct Case {
        const char* html;
        const char* text;
    };
    for (auto [html, text] : std::initializer_list<Case>{
             {"Pebble &amp; Pine", "Pebble & Pine"},
             {"Kid&#39;s Corner", "Kid's Corner"},
             {"&lt;b&gt; &quot;bold&quot; &apos;n&apos;", "<b> \"bold\" 'n'"},
             {"Caf&#233; &#x1F600; &#X41;", "Caf\u00e9 \U0001F600 A"},
             {"&amp;lt; is written once", "&lt; is written once"},
             {"AT&T & friends", "AT&T & friends"},
             {"&nbsp;&copy;&unknown;", "&nbsp;&copy;&unknown;"},
             {"&#0; &#xD800; &#x110000; &#99999999; &#; &#x; &#12a;",
              "&#0; &#xD800; &#x110000; &#99999999; &#; &#x; &#12a;"},
             {"trailing &amp", "trailing &amp"},
             {"", ""},
         })
        EXPECT_EQ(decodeCharacterReferences(html), text) << html;
}

TEST(TallyfernErrorCases, HaveTheGenericTextAndCompareByCase) {
    struct Case {
        TallyfernError::Case value;
        int code;
    };
    for (auto [value, code] : std::initializer_list<Case>{{TallyfernError::invalidURL, 0},
                                                          {TallyfernError::channelNotfound, 1},
                                                          {TallyfernError::encodingError, 2},
                                                          {TallyfernError::invalidIdentifer, 3},
                                                          {TallyfernError::serverError, 4}}) {
        TallyfernError error(value);
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.localizedDescription(),
                  "The operation couldn\u2019t be completed. (TallyfernError error " + std::to_string(code) +
                      ".)");
    }
    EXPECT_EQ(TallyfernError(TallyfernError::serverError), TallyfernError::serverError);
    EXPECT_FALSE(TallyfernError(TallyfernError::serverError) == TallyfernError::channelNotfound);
    std::unordered_set<TallyfernError> set = {TallyfernError::serverError, TallyfernError::serverError};
    EXPECT_EQ(set.size(), 1u);
    EXPECT_EQ(TallyfernError(TallyfernError::channelNotfound).description(),
              "TallyfernError.channelNotfound");
}
