#pragma once

#include "platform/foundation/Data.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/UUID.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

// The records decoded from the YouTube Data API's replies. Each decoding gives a fresh id, which
// only tells list rows apart. Keys not read here are ignored; a missing key or a value of the
// wrong kind fails with the decoder's own error.

// One item of a search reply.
struct Channel {
    platform::UUID id;
    std::string channelId;
    std::string channelName; // the API escapes search titles as HTML; decoded here into plain text
    std::string profileImage;

    static Channel decode(const platform::JSON& item, const std::vector<std::string>& codingPath = {});
};

// One item of a channels reply, asked for by ID or by handle.
struct ChannelID {
    platform::UUID id;
    std::string channelId;
    std::string channelName;
    std::string profileImage;

    static ChannelID decode(const platform::JSON& item, const std::vector<std::string>& codingPath = {});
};

// One item of a statistics reply. The counts stay the API's decimal text. A channel that hides its
// subscriber count has no "subscriberCount", which fails with keyNotFound.
struct Statistics {
    platform::UUID id;
    std::string subscriberCount;
    std::string viewCount;

    static Statistics decode(const platform::JSON& item, const std::vector<std::string>& codingPath = {});
};

// The envelope of every reply: a missing or null "items" gives absent items; one item that fails
// fails the whole reply.
template <class T> struct Response {
    std::optional<std::vector<T>> items;

    static Response decode(const platform::JSON& reply);
    static Response decode(const platform::Data& body) { return decode(platform::parseJSON(body)); }
};

template <class T> Response<T> Response<T>::decode(const platform::JSON& reply) {
    platform::KeyedDecoder decoder(reply);
    Response response;
    if (!decoder.contains("items") || reply.at("items").is_null())
        return response;
    platform::UnkeyedDecoder items(reply.at("items"), decoder.pathTo("items"));
    std::vector<T> values;
    values.reserve(items.count());
    for (std::size_t index = 0; index < items.count(); ++index)
        values.push_back(T::decode(items.at(index), items.pathTo(index)));
    response.items = std::move(values);
    return response;
}

// Replaces the character references of HTML text ("&amp;", "&lt;", "&gt;", "&quot;", "&apos;",
// "&#39;", "&#NN;", "&#xHH;") by the characters they stand for, in one pass. Anything else that
// starts with "&" stays as written.
std::string decodeCharacterReferences(const std::string& text);

} // namespace tallyfern
