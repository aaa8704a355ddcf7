#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The code point that stands where a replacement is needed.
inline constexpr char32_t replacementCharacter = 0xFFFD;

// One code point read from UTF-8 text.
struct DecodedCodePoint {
    char32_t value;     // replacementCharacter where the bytes are not well formed
    std::size_t length; // bytes taken; a byte that starts no well-formed sequence is taken alone
    bool wellFormed;

    bool operator==(const DecodedCodePoint&) const = default;
};

// The code point whose sequence starts at index (below text.size()). Well formed means RFC 3629:
// no overlong forms, no surrogates, nothing above U+10FFFF, no missing continuation bytes.
inline DecodedCodePoint decodeUTF8(std::string_view text, std::size_t index) {
    auto byte = [&](std::size_t offset) { return static_cast<unsigned char>(text[index + offset]); };
    const DecodedCodePoint broken{replacementCharacter, 1, false};
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1, true};
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // shorter forms are overlong
        if (lead == 0xED)
            high = 0x9F; // higher ones are surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // shorter forms are overlong
        if (lead == 0xF4)
            high = 0x8F; // higher ones lie past U+10FFFF
    } else {
        return broken;
    }
    if (text.size() - index < length || byte(1) < low || byte(1) > high)
        return broken;
    char32_t value = lead & (0x7F >> length);
    for (std::size_t offset = 1; offset < length; ++offset) {
        if (byte(offset) < 0x80 || byte(offset) > 0xBF)
            return broken;
        value = value << 6 | (byte(offset) & 0x3F);
    }
    return {value, length, true};
}

// Appends the UTF-8 form of codePoint; a surrogate or a value past U+10FFFF, which have none,
// appends the replacement character instead.
inline void appendUTF8(std::string& text, char32_t codePoint) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        codePoint = replacementCharacter;
    auto put = [&](unsigned value) { text.push_back(static_cast<char>(value)); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | codePoint >> 6);
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | codePoint >> 12);
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | codePoint >> 18);
        put(0x80 | (codePoint >> 12 & 0x3F));
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

inline std::string encodeUTF8(char32_t codePoint) {
    std::string text;
    appendUTF8(text, codePoint);
    return text;
}

// The code points of text, each byte that starts no well-formed sequence read as one
// replacement character.
inline std::u32string codePoints(std::string_view text) {
    std::u32string points;
    for (std::size_t index = 0; index < text.size();) {
        DecodedCodePoint decoded = decodeUTF8(text, index);
        points.push_back(decoded.value);
        index += decoded.length;
    }
    return points;
}

// The offset of the first byte of text that does not start a well-formed UTF-8 sequence; none
// when all of it is well formed.
inline std::optional<std::size_t> firstInvalidUTF8(std::string_view text) {
    for (std::size_t index = 0; index < text.size();) {
        DecodedCodePoint decoded = decodeUTF8(text, index);
        if (!decoded.wellFormed)
            return index;
        index += decoded.length;
    }
    return std::nullopt;
}

} // namespace platform
