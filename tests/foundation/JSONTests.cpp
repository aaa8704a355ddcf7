#include "platform/foundation/JSON.h"
#include "tests/support/DecodingErrors.h"

#include <cmath>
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

namespace {

std::string nestedArrays(std::size_t depth, const std::string& inside = "") {
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

std::string nestedObjects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += R"({"a":)";
    return text + "1" + std::string(depth, '}');
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

JSON nestedValue(std::size_t depth) {
    JSON value = JSON::array();
    for (std::size_t i = 1; i < depth; ++i)
        value = JSON::array({std::move(value)});
    return value;
}

platform::EncodingError encodingErrorOf(const JSON& value) {
    try {
        encodeJSON(value);
    } catch (const platform::EncodingError& error) {
        return error;
    }
    ADD_FAILURE() << "expected an encoding error";
    return platform::EncodingError({}, "");
}

} // namespace

TEST(JSONCoding, NestingDeeperThanTheLimitIsRefusedBeforeAnythingIsBuilt) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"arrays 70,000 deep", nestedArrays(70'000), false},
        {"objects 70,000 deep", nestedObjects(70'000), false},
        {"unbalanced opening brackets", std::string(70'000, '['), false},
        {"one level too deep", nestedArrays(maximumJSONDepth + 1), false},
        {"arrays at the limit", nestedArrays(maximumJSONDepth), true},
        {"objects at the limit", nestedObjects(maximumJSONDepth), true},
        {"brackets inside text do not count", "[\"" + std::string(70'000, '[') + "\"]", true},
        {"an escaped quote does not end the text", "[\"\\\"" + std::string(200, '[') + "\"]", true},
        {"wide but shallow", "[" + repeated("[1],", 50'000) + "[1]]", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            EXPECT_NO_THROW(parseJSON(c.text));
            continue;
        }
        auto error = decodingErrorOf([&] { parseJSON(c.text); });
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_NE(error.debugDescription().find("nested more than 100 levels"), std::string::npos)
            << error.debugDescription();
    }
}

TEST(JSONCoding, TextThatIsNotUTF8IsRefusedWithItsPlace) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"a stray continuation byte", "[\"ab\x80\"]", "byte 4 is not well-formed UTF-8"},
        {"a byte that never occurs", "[\"\xFF\"]", "byte 2 is not well-formed UTF-8"},
        {"an overlong slash", "[\"\xC0\xAF\"]", "byte 2 is not well-formed UTF-8"},
        {"a surrogate written as UTF-8", "[\"\xED\xA0\x80\"]", "byte 2 is not well-formed UTF-8"},
        {"beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]", "byte 2 is not well-formed UTF-8"},
        {"a sequence cut short", "[\"\xE2\x82\"]", "byte 2 is not well-formed UTF-8"},
        {"in a key", "{\"k\xFE\":1}", "byte 3 is not well-formed UTF-8"},
        {"a lone high surrogate escape", R"(["\ud800"])", "byte 2 escapes an unpaired surrogate"},
        {"a high surrogate before another escape", R"(["\ud800\u0041"])",
         "byte 2 escapes an unpaired surrogate"},
        {"a lone low surrogate escape", R"(["x\udc00"])", "byte 3 escapes an unpaired surrogate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto error = decodingErrorOf([&] { parseJSON(c.text); });
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_NE(error.debugDescription().find(c.says), std::string::npos) << error.debugDescription();
    }
    EXPECT_EQ(parseJSON(R"(["\ud83d\ude00", "\u00e9", "\\ud800"])"),
              JSON::array({"\xF0\x9F\x98\x80", "\xC3\xA9", "\\ud800"}));
}

TEST(JSONCoding, EncodingRefusesWhatItCannotWriteUnchanged) {
    struct Case {
        const char* name;
        JSON value;
        std::string path;
        const char* says;
    } cases[] = {
        {"text that is not UTF-8", JSON{{"items", {"ok", "caf\xE9"}}}, "items/Index 1",
         "byte 3 is not well-formed"},
        {"a key that is not UTF-8", JSON{{"outer", {{"\xC3", 1}}}}, "outer/\xC3", "key's text at byte 0"},
        {"not a number", JSON{{"red", std::nan("")}}, "red", "non-finite"},
        {"infinity", JSON::array({1.5, -HUGE_VAL}), "Index 1", "non-finite"},
        {"a bare non-finite number", JSON(HUGE_VAL), "", "non-finite"},
        {"nesting beyond the limit", JSON{{"deep", nestedValue(maximumJSONDepth)}},
         "deep" + repeated("/Index 0", maximumJSONDepth - 1), "nested more than 100 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto error = encodingErrorOf(c.value);
        EXPECT_EQ(error.codingPathText(), c.path);
        EXPECT_NE(error.debugDescription().find(c.says), std::string::npos) << error.debugDescription();
        EXPECT_EQ(error.domain(), "EncodingError");
    }
    JSON deepest = nestedValue(maximumJSONDepth);
    EXPECT_EQ(parseJSON(encodeJSON(deepest)), deepest) << "what the encoder writes, the parser reads";
    JSON text = JSON::array({"\xF0\x9F\x98\x80 \xC3\xA9 \xE2\x80\xAE", -0.0, 1e308});
    EXPECT_EQ(parseJSON(encodeJSON(text)), text);
}
