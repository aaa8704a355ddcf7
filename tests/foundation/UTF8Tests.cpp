/*
 * Tests the UTF-8 decoder, encoder and validator. decodeUTF8 reads one code point at an index and
 * returns its value, its byte length and whether it is well formed. Any ill-formed start comes
 * back as a replacement character one byte long, so a caller steps over one byte and reads again.
 * The decoder is compared with libunistring's strict reader over short sequences of boundary
 * bytes, and every scalar value is encoded and decoded back. codePoints, appendUTF8 and
 * firstInvalidUTF8 are checked on how they treat broken bytes.
 */
#include "platform/foundation/UTF8.h"

#include <gtest/gtest.h>
#include <ostream>
#include <unistr.h>

using namespace platform;

namespace platform {
// Lets gtest print a DecodedCodePoint in failure messages; it sits in namespace platform so
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const DecodedCodePoint& decoded) {
    return out << "{U+" << std::hex << std::uppercase << static_cast<unsigned long>(decoded.value) << std::dec
               << ", " << decoded.length << (decoded.wellFormed ? ", well formed}" : ", broken}");
}
} // namespace platform

namespace {

// The result expected for any ill-formed start: replacement character, length 1, not well formed.
const DecodedCodePoint broken{replacementCharacter, 1, false};

// Builds a hex dump for failure messages, two uppercase digits and a space per byte, since most
// test bytes cannot be printed.
std::string hex(std::string_view bytes) {
    std::string text;
    // Two hex digits, a space and the terminating NUL fill exactly 4 bytes.
    char buffer[4];
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", c);
        text += buffer;
    }
    return text;
}

} // namespace

TEST(UTF8Decoding, ReadsEachWellFormedLengthUpToTheLastCodePoint) {
    struct Case {
        std::string bytes;
        DecodedCodePoint expected;
    };
    for (const auto& [bytes, expected] : std::initializer_list<Case>{
             {std::string(1, '\0'), {0, 1, true}},
             {"A", {0x41, 1, true}},
             {"\x7F", {0x7F, 1, true}},
             {"\xC2\x80", {0x80, 2, true}},
             {"\xC3\xA9", {0xE9, 2, true}},
             {"\xDF\xBF", {0x7FF, 2, true}},
             {"\xE0\xA0\x80", {0x800, 3, true}},
             {"\xE2\x82\xAC", {0x20AC, 3, true}},
             {"\xED\x9F\xBF", {0xD7FF, 3, true}}, // just below the surrogates
             {"\xEE\x80\x80", {0xE000, 3, true}}, // just above them
             {"\xEF\xBF\xBD", {0xFFFD, 3, true}}, // a replacement character in the text is no fault
             {"\xEF\xBF\xBF", {0xFFFF, 3, true}},
             {"\xF0\x90\x80\x80", {0x10000, 4, true}},
             {"\xF0\x9F\x98\x80", {0x1F600, 4, true}},
             {"\xF4\x8F\xBF\xBF", {0x10FFFF, 4, true}},
             {"\xC3\xA9tc", {0xE9, 2, true}}, // what follows is not taken
         }) {
        // Every case is read at index 0, so only the first code point counts.
        EXPECT_EQ(decodeUTF8(bytes, 0), expected) << hex(bytes);
    }
}

TEST(UTF8Decoding, EveryIllFormedStartIsOneBrokenByte) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const auto& [name, bytes] : std::initializer_list<Case>{
             {"overlong NUL", "\xC0\x80"},
             {"overlong space", "\xC0\xA0"},
             {"overlong two-byte maximum", "\xC1\xBF"},
             {"overlong three-byte form of U+07FF", "\xE0\x9F\xBF"},
             {"overlong four-byte form of U+FFFF", "\xF0\x8F\xBF\xBF"},
             {"first surrogate", "\xED\xA0\x80"},
             {"last surrogate", "\xED\xBF\xBF"},
             {"U+110000", "\xF4\x90\x80\x80"},
             {"lead past U+10FFFF", "\xF5\x80\x80\x80"},
             {"five-byte lead", "\xF8\x88\x80\x80\x80"},
             {"byte that never occurs", "\xFF"},
             {"lone continuation", "\x80"},
             {"last continuation", "\xBF"},
             {"two-byte cut short", "\xC3"},
             {"three-byte cut short", "\xE2\x82"},
             {"four-byte cut short", "\xF0\x9F\x98"},
             {"letter in place of a continuation", "\xC3\x41"},
             {"second of three not a continuation", "\xE2\x28\xA1"},
             {"third of three not a continuation", "\xE2\x82\x28"},
             {"fourth of four not a continuation", "\xF0\x9F\x98\x41"},
             {"lead byte as a continuation", "\xE2\xC3\xA9"},
         }) {
        EXPECT_EQ(decodeUTF8(bytes, 0), broken) << name;
    }
}

TEST(UTF8Decoding, ReadsFromTheIndexAndStopsAtTheEndOfTheView) {
    std::string text = "a\xC3\xA9\xE2\x82\xAC";
    EXPECT_EQ(decodeUTF8(text, 1), (DecodedCodePoint{0xE9, 2, true}));
    // Index 2 is the second byte of the two-byte sequence, so it is a continuation.
    EXPECT_EQ(decodeUTF8(text, 2), broken) << "a continuation byte starts nothing";
    EXPECT_EQ(decodeUTF8(text, 3), (DecodedCodePoint{0x20AC, 3, true}));
    // A view that ends inside a sequence must not read the bytes beyond it.
    EXPECT_EQ(decodeUTF8(std::string_view(text).substr(0, 5), 3), broken);
}

// libunistring's strict reader is an independent judge of well-formedness: over every sequence of up
// to four bytes drawn from the bytes at the edges of the ranges, both agree on what starts the text.
TEST(UTF8Decoding, AgreesWithLibunistringOnEveryShortSequenceOfBoundaryBytes) {
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                   0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                   0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFE, 0xFF};
    int checked = 0, mismatches = 0;
    std::string bytes;
    auto check = [&] {
        ++checked;
        ucs4_t expected = 0;
        // The length read, or -1 for an invalid and -2 for an incomplete sequence.
        int length = u8_mbtoucr(&expected, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // Any negative length, invalid or incomplete, maps to the single broken result that
        // decodeUTF8 must give.
        DecodedCodePoint want = length < 0 ? broken
                                           : DecodedCodePoint{static_cast<char32_t>(expected),
                                                              static_cast<std::size_t>(length), true};
        DecodedCodePoint got = decodeUTF8(bytes, 0);
        // Only the first 10 mismatches are reported, so a wholesale failure stays readable; the
        // count still covers all of them.
        if (got != want && ++mismatches <= 10)
            ADD_FAILURE() << hex(bytes) << ": " << got << ", libunistring reads " << want;
    };
    // Sequences of 1 to 4 bytes over the 26 edge bytes: 26 + 676 + 17,576 + 456,976 = 475,254
    // checks.
    for (unsigned char a : edges) {
        bytes = {static_cast<char>(a)};
        check();
        for (unsigned char b : edges) {
            bytes = {static_cast<char>(a), static_cast<char>(b)};
            check();
            for (unsigned char c : edges) {
                bytes = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
                check();
                for (unsigned char d : edges) {
                    bytes = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                             static_cast<char>(d)};
                    check();
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << checked;
}

TEST(UTF8Decoding, CodePointsKeepWhatFollowsABrokenByte) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string points;
    };
    for (const auto& [name, bytes, points] : std::initializer_list<Case>{
             {"empty", "", U""},
             {"mixed lengths", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00E9\u20AC\U0001F600"},
             {"a letter after a cut-short lead",
              "x\xC3"
              "A",
              U"x\uFFFDA"},
             {"an overlong space is no space", "\xC0\xA0", U"\uFFFD\uFFFD"},
             {"a surrogate is three broken bytes", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
             {"a cut-short sequence at the end", "ab\xE2\x82", U"ab\uFFFD\uFFFD"},
         }) {
        EXPECT_EQ(codePoints(bytes), points) << name;
    }
}

TEST(UTF8Encoding, WritesTheShortestFormAtEachLengthBoundary) {
    struct Case {
        char32_t codePoint;
        std::string bytes;
    };
    for (const auto& [codePoint, bytes] : std::initializer_list<Case>{
             {0, std::string(1, '\0')},
             {0x7F, "\x7F"},
             {0x80, "\xC2\x80"},
             {0x7FF, "\xDF\xBF"},
             {0x800, "\xE0\xA0\x80"},
             {0xD7FF, "\xED\x9F\xBF"},
             {0xE000, "\xEE\x80\x80"},
             {0xFFFF, "\xEF\xBF\xBF"},
             {0x10000, "\xF0\x90\x80\x80"},
             {0x10FFFF, "\xF4\x8F\xBF\xBF"},
         }) {
        // Compared as hex dumps, so a failure shows the bytes themselves.
        EXPECT_EQ(hex(encodeUTF8(codePoint)), hex(bytes))
            << std::hex << static_cast<unsigned long>(codePoint);
    }
}

TEST(UTF8Encoding, ValuesWithoutAFormBecomeTheReplacementCharacter) {
    // Both ends of the surrogate range, and values above U+10FFFF up to the largest char32_t, have
    // no UTF-8 form.
    for (char32_t codePoint : {char32_t{0xD800}, char32_t{0xDBFF}, char32_t{0xDC00}, char32_t{0xDFFF},
                               char32_t{0x110000}, char32_t{0x1FFFFF}, char32_t{0xFFFFFFFF}}) {
        EXPECT_EQ(hex(encodeUTF8(codePoint)), hex("\xEF\xBF\xBD"))
            << std::hex << static_cast<unsigned long>(codePoint);
    }
    std::string text = "a";
    // appendUTF8 adds the replacement character for the surrogate after the existing "a", then the
    // euro sign's three bytes.
    appendUTF8(text, 0xD800);
    appendUTF8(text, 0x20AC);
    EXPECT_EQ(text, "a\xEF\xBF\xBD\xE2\x82\xAC") << "appending keeps what was there";
}

TEST(UTF8Encoding, EveryScalarValueReadsBackAsItself) {
    int mismatches = 0;
    // 1,114,112 values less 2,048 surrogates gives 1,112,064 round trips.
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            continue;
        std::string bytes = encodeUTF8(codePoint);
        DecodedCodePoint back = decodeUTF8(bytes, 0);
        // Value, length and well-formedness must all match the code point that was encoded.
        if ((back.value != codePoint || back.length != bytes.size() || !back.wellFormed) &&
            ++mismatches <= 10)
            ADD_FAILURE() << std::hex << static_cast<unsigned long>(codePoint) << " -> " << hex(bytes)
                          << " -> " << back;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(UTF8Validation, NamesTheFirstByteThatStartsNoWellFormedSequence) {
    struct Case {
        std::string text;
        std::optional<std::size_t> offset;
    };
    // The offset points at the first byte that starts no well-formed sequence; nullopt means all
    // of the text is valid.
    for (const auto& [text, offset] : std::initializer_list<Case>{
             {"", std::nullopt},
             {"plain", std::nullopt},
             {"Caf\xC3\xA9 \xF0\x9F\x98\x80", std::nullopt},
             {"ab\xC3", 2},
             {"a\xED\xA0\x80", 1},
             {"\xF4\x8F\xBF\xBFx\x80", 5},
             {"\xC3\xA9\xC0\xAF", 2},
         }) {
        EXPECT_EQ(firstInvalidUTF8(text), offset) << hex(text);
    }
}
