#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

// The offset of the first byte of text that does not start a well-formed UTF-8 sequence (RFC 3629:
// no overlong forms, no surrogates, nothing above U+10FFFF); none when all of it is well formed.
inline std::optional<std::size_t> firstInvalidUTF8(std::string_view text) {
    std::size_t index = 0;
    while (index < text.size()) {
        auto byte = [&](std::size_t offset) { return static_cast<unsigned char>(text[index + offset]); };
        unsigned char lead = byte(0);
        if (lead < 0x80) {
            ++index;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            return index;
        }
        if (text.size() - index < length || byte(1) < low || byte(1) > high)
            return index;
        for (std::size_t offset = 2; offset < length; ++offset)
            if (byte(offset) < 0x80 || byte(offset) > 0xBF)
                return index;
        index += length;
    }
    return std::nullopt;
}

} // namespace platform
