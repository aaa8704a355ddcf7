#include "core/YouTubeChannel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <unordered_set>

using namespace tallyfern;
using platform::JSON;

namespace {

YouTubeChannel sample() {
    YouTubeChannel channel;
    channel.channelName = "Pebble & Pine";
    channel.profileImage = "https://example.com/a.jpg";
    channel.subCount = "1050";
    channel.channelId = "UCaaaaaaaaaaaaaaaaaaaaaa";
    channel.id = "11111111-2222-4333-8444-555555555555";
    return channel;
}

JSON sampleJSON() {
    return sample().encode();
}

} // namespace

TEST(YouTubeChannelJSON, WritesEveryKeyInFieldOrderWithNullsForAbsentValues) {
    EXPECT_EQ(
        platform::encodeJSON(sample().encode()),
        R"({"channelName":"Pebble & Pine","profileImage":"https://example.com/a.jpg","subCount":"1050",)"
        R"("viewCount":null,"channelId":"UCaaaaaaaaaaaaaaaaaaaaaa","bgColor":null,"accentColor":null,)"
        R"("numberColor":null,"milestoneEnabled":false,"id":"11111111-2222-4333-8444-555555555555"})");
    EXPECT_EQ(YouTubeChannel::decode(sample().encode()), sample());
}

TEST(YouTubeChannelJSON, ColoursRoundTripWithExtendedRangeComponents) {
    auto channel = sample();
    channel.viewCount = "42";
    channel.bgColor = platform::UIColor(1.2, -0.1, 0.5, 1);
    channel.numberColor = platform::UIColor(0, 0, 1, 0.5);
    channel.milestoneEnabled = true;
    auto decoded = YouTubeChannel::decode(platform::parseJSON(platform::encodeJSON(channel.encode())));
    EXPECT_EQ(decoded, channel);
    EXPECT_FALSE(decoded.accentColor);
}

TEST(YouTubeChannelJSON, ForgivingKeysFallBackAndRequiredKeysFail) {
    struct Case {
        const char* name;
        std::function<void(JSON&)> change;
        std::function<void(const YouTubeChannel&)> check;
    } cases[] = {
        {"view count as a number", [](JSON& j) { j["viewCount"] = 12345; },
         [](const YouTubeChannel& c) {
             EXPECT_FALSE(c.viewCount);
             EXPECT_EQ(c.subCount, "1050");
         }},
        {"view count missing", [](JSON& j) { j.erase("viewCount"); },
         [](const YouTubeChannel& c) { EXPECT_FALSE(c.viewCount); }},
        {"colour without alpha",
         [](JSON& j) { j["bgColor"] = JSON::parse(R"({"red":1,"green":0,"blue":0})"); },
         [](const YouTubeChannel& c) { EXPECT_FALSE(c.bgColor); }},
        {"colour with a text component",
         [](JSON& j) { j["accentColor"] = JSON::parse(R"({"red":"1","green":0,"blue":0,"alpha":1})"); },
         [](const YouTubeChannel& c) { EXPECT_FALSE(c.accentColor); }},
        {"no milestone switch", [](JSON& j) { j.erase("milestoneEnabled"); },
         [](const YouTubeChannel& c) { EXPECT_FALSE(c.milestoneEnabled); }},
        {"milestone switch as a number", [](JSON& j) { j["milestoneEnabled"] = 1; },
         [](const YouTubeChannel& c) { EXPECT_FALSE(c.milestoneEnabled); }},
        {"unknown keys", [](JSON& j) { j["extra"] = "ignored"; },
         [](const YouTubeChannel& c) { EXPECT_EQ(c.id, sample().id); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JSON json = sampleJSON();
        c.change(json);
        c.check(YouTubeChannel::decode(json));
    }
    for (const char* required : {"channelName", "profileImage", "subCount", "channelId", "id"}) {
        JSON json = sampleJSON();
        json.erase(required);
        try {
            YouTubeChannel::decode(json);
            ADD_FAILURE() << required << " should be required";
        } catch (const platform::DecodingError& error) {
            EXPECT_EQ(error.kind(), platform::DecodingError::Kind::keyNotFound);
            EXPECT_EQ(error.key(), required);
        }
    }
}

TEST(YouTubeChannelJSON, OneRecordWithoutIdFailsTheWholeList) {
    JSON good = sampleJSON(), bad = sampleJSON();
    bad.erase("id");
    EXPECT_EQ(decodeChannels(platform::encodeJSON(JSON::array({good, good}))).size(), 2u);
    EXPECT_THROW(decodeChannels(platform::encodeJSON(JSON::array({good, bad}))), platform::DecodingError);
    EXPECT_THROW(decodeChannels(""), platform::DecodingError);
    EXPECT_THROW(decodeChannels("{}"), platform::DecodingError);
}

TEST(CustomColor, AColourWithoutRGBComponentsIsStoredAsFourZeros) {
    EXPECT_EQ(platform::encodeJSON(CustomColor::from(platform::UIColor::pattern("dots")).encode()),
              R"({"red":0.0,"green":0.0,"blue":0.0,"alpha":0.0})");
}

TEST(YouTubeChannel, PreviewCallsDifferOnlyInIdAndIdentityMattersForEqualityAndHash) {
    auto first = YouTubeChannel::preview(), second = YouTubeChannel::preview();
    EXPECT_EQ(first.channelName, "TallyfernPrev");
    EXPECT_EQ(first.subCount, "1000000");
    EXPECT_EQ(first.viewCount, "100000000000");
    EXPECT_EQ(first.channelId.size(), 24u);
    EXPECT_FALSE(first.profileImage.empty());
    EXPECT_NE(first, second);
    second.id = first.id;
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.hash(), second.hash());

    auto a = sample(), b = sample();
    b.id = YouTubeChannel::freshId();
    std::unordered_set<YouTubeChannel> set{a, b};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_NE(a.hash(), b.hash());
}

TEST(YouTubeChannelJSON, AColourJSONCannotCarryIsRefusedBeforeTheWrite) {
    struct Case {
        const char* name;
        std::function<void(YouTubeChannel&)> change;
        const char* path;
    } cases[] = {
        {"not a number in red",
         [](YouTubeChannel& c) { c.bgColor = platform::UIColor(std::nan(""), 0, 0, 1); },
         "Index 1/bgColor/red"},
        {"infinite alpha", [](YouTubeChannel& c) { c.accentColor = platform::UIColor(0, 0, 0, HUGE_VAL); },
         "Index 1/accentColor/alpha"},
        {"minus infinity in blue",
         [](YouTubeChannel& c) { c.numberColor = platform::UIColor(0, 0, -HUGE_VAL, 1); },
         "Index 1/numberColor/blue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto channel = sample();
        c.change(channel);
        try {
            encodeChannels({sample(), channel});
            ADD_FAILURE() << "expected an encoding error";
        } catch (const platform::EncodingError& error) {
            EXPECT_EQ(error.codingPathText(), c.path);
            EXPECT_NE(error.debugDescription().find("non-finite"), std::string::npos);
        }
    }
}

TEST(YouTubeChannelJSON, TextThatIsNotUTF8IsNeverRewritten) {
    auto channel = sample();
    channel.channelName = "Pebble \xE9 Pine"; // Latin-1, not UTF-8
    try {
        encodeChannels({channel});
        ADD_FAILURE() << "expected an encoding error";
    } catch (const platform::EncodingError& error) {
        EXPECT_EQ(error.codingPathText(), "Index 0/channelName");
    }

    std::string stored = encodeChannels({sample()});
    stored.replace(stored.find("Pine"), 4, "P\xE9ne");
    try {
        decodeChannels(stored);
        ADD_FAILURE() << "expected a decoding error";
    } catch (const platform::DecodingError& error) {
        EXPECT_EQ(error.kind(), platform::DecodingError::Kind::dataCorrupted);
        EXPECT_NE(error.debugDescription().find("not well-formed UTF-8"), std::string::npos);
    }
}
