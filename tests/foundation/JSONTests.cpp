#include "platform/foundation/JSON.h"
#include "tests/support/DecodingErrors.h"

#include <gtest/gtest.h>

using namespace platform;

using tftest::decodingErrorOf;

TEST(KeyedDecoder, MissingNestedKeyReportsKeyAndPath) {
    JSON reply = parseJSON(R"({"items":[{"statistics":{"viewCount":"5"}}]})");
    auto error = decodingErrorOf([&] {
        KeyedDecoder item(reply["items"][0], {"items", "Index 0"});
        item.nested("statistics").decodeString("subscriberCount");
    });
    EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(error.key(), "subscriberCount");
    EXPECT_EQ(error.codingPathText(), "items/Index 0/statistics");
    EXPECT_NE(error.debugDescription().find("subscriberCount"), std::string::npos);
}

TEST(KeyedDecoder, WrongKindsAreTypeMismatchesAndNullIsValueNotFound) {
    JSON object = parseJSON(R"({"count":1200,"name":null,"flag":"yes"})");
    KeyedDecoder decoder(object);
    EXPECT_EQ(decodingErrorOf([&] { decoder.decodeString("count"); }).kind(),
              DecodingError::Kind::typeMismatch);
    EXPECT_EQ(decodingErrorOf([&] { decoder.decodeString("name"); }).kind(),
              DecodingError::Kind::valueNotFound);
    EXPECT_EQ(decodingErrorOf([&] { decoder.decodeBool("flag"); }).kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(decodingErrorOf([&] { KeyedDecoder decoder(object["count"]); }).kind(),
              DecodingError::Kind::typeMismatch);
    EXPECT_EQ(decoder.stringIfPossible("count"), std::nullopt);
    EXPECT_EQ(decoder.decodeInt64("count"), 1200);
}

TEST(JSONCoding, MalformedOrEmptyDataIsCorrupted) {
    for (const char* text : {"", "{", "not json", "[1,]"})
        EXPECT_EQ(decodingErrorOf([&] { parseJSON(text); }).kind(), DecodingError::Kind::dataCorrupted)
            << text;
}

TEST(JSONCoding, EncodingKeepsTheOrderKeysWereWritten) {
    JSON object;
    object["zeta"] = 1;
    object["alpha"] = nullptr;
    object["mid"] = "x";
    EXPECT_EQ(encodeJSON(object), R"({"zeta":1,"alpha":null,"mid":"x"})");
}
