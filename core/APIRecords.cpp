#include "APIRecords.h"

#include "platform/foundation/HexDigit.h"
#include "platform/foundation/UTF8.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace tallyfern {

using platform::JSON;
using platform::KeyedDecoder;

namespace {

// The longest reference body worth reading: "#x10FFFF" and "#1114111" are eight characters.
constexpr std::size_t longestReference = 8;

std::string profileImageOf(const KeyedDecoder& snippet) {
    return snippet.nested("thumbnails").nested("high").decodeString("url");
}

std::optional<std::uint32_t> numericReference(const std::string& digits, int base) {
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        int digit = base == 16             ? platform::hexDigitValue(static_cast<unsigned char>(c))
                    : c >= '0' && c <= '9' ? c - '0'
                                           : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > 0x10FFFF)
            return std::nullopt;
    }
    // NUL and the UTF-16 surrogates are not characters.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

// The text a reference body (between "&" and ";") stands for, if it is one we read.
std::optional<std::string> referenceText(const std::string& body) {
    static const std::pair<const char*, const char*> named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    for (const auto& [name, text] : named)
        if (body == name)
            return std::string(text);
    if (body.size() < 2 || body[0] != '#')
        return std::nullopt;
    bool hex = body[1] == 'x' || body[1] == 'X';
    auto codePoint = numericReference(body.substr(hex ? 2 : 1), hex ? 16 : 10);
    if (!codePoint)
        return std::nullopt;
    return platform::encodeUTF8(*codePoint);
}

} // namespace

Channel Channel::decode(const JSON& item, const std::vector<std::string>& codingPath) {
    KeyedDecoder snippet = KeyedDecoder(item, codingPath).nested("snippet");
    Channel channel;
    channel.channelId = snippet.decodeString("channelId");
    channel.channelName = decodeCharacterReferences(snippet.decodeString("title"));
    channel.profileImage = profileImageOf(snippet);
    return channel;
}

ChannelID ChannelID::decode(const JSON& item, const std::vector<std::string>& codingPath) {
    KeyedDecoder decoder(item, codingPath);
    ChannelID channel;
    channel.channelId = decoder.decodeString("id");
    KeyedDecoder snippet = decoder.nested("snippet");
    channel.channelName = snippet.decodeString("title");
    channel.profileImage = profileImageOf(snippet);
    return channel;
}

Statistics Statistics::decode(const JSON& item, const std::vector<std::string>& codingPath) {
    KeyedDecoder statistics = KeyedDecoder(item, codingPath).nested("statistics");
    Statistics figures;
    figures.subscriberCount = statistics.decodeString("subscriberCount");
    figures.viewCount = statistics.decodeString("viewCount");
    return figures;
}

std::string decodeCharacterReferences(const std::string& text) {
    std::string decoded;
    decoded.reserve(text.size());
    std::size_t index = 0;
    while (index < text.size()) {
        if (text[index] == '&') {
            // Only the few characters a reference can span are looked at, so that a title of many
            // '&' and no ';' costs no more than its length.
            auto window = std::string_view(text).substr(index + 1, longestReference + 1);
            if (auto length = window.find(';'); length != std::string_view::npos) {
                if (auto replacement = referenceText(std::string(window.substr(0, length)))) {
                    decoded += *replacement;
                    index += length + 2;
                    continue;
                }
            }
        }
        decoded.push_back(text[index++]);
    }
    return decoded;
}

} // namespace tallyfern
