#include "YouTubeChannel.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Hash.h"
#include "platform/foundation/UUID.h"

#include <cmath>
#include <functional>
#include <utility>

namespace tallyfern {

using platform::DecodingError;
using platform::hashCombine;
using platform::JSON;
using platform::KeyedDecoder;

namespace {

JSON encodeColor(const std::optional<platform::UIColor>& color, std::vector<std::string> codingPath) {
    return color ? CustomColor::from(*color).encode(std::move(codingPath)) : JSON(nullptr);
}

std::optional<platform::UIColor> decodeColor(const KeyedDecoder& decoder, const std::string& key) {
    try {
        return CustomColor::decode(decoder.decodeValue(key), decoder.pathTo(key)).uiColor();
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace

CustomColor CustomColor::from(const platform::UIColor& color) {
    CustomColor stored;
    color.getRed(&stored.red, &stored.green, &stored.blue, &stored.alpha);
    return stored;
}

JSON CustomColor::encode(std::vector<std::string> codingPath) const {
    JSON object = JSON::object();
    for (const auto& [key, component] :
         {std::pair{"red", red}, {"green", green}, {"blue", blue}, {"alpha", alpha}}) {
        // JSON has no form for these; writing null would lose the colour on the next read.
        if (!std::isfinite(component)) {
            codingPath.push_back(key);
            throw platform::EncodingError(codingPath, "Unable to encode the non-finite colour component " +
                                                          std::to_string(component) + ".");
        }
        object[key] = component;
    }
    return object;
}

CustomColor CustomColor::decode(const JSON& value, const std::vector<std::string>& codingPath) {
    KeyedDecoder decoder(value, codingPath);
    return {decoder.decodeDouble("red"), decoder.decodeDouble("green"), decoder.decodeDouble("blue"),
            decoder.decodeDouble("alpha")};
}

std::string YouTubeChannel::freshId() {
    return platform::UUID().uuidString();
}

YouTubeChannel YouTubeChannel::preview() {
    auto bundle = platform::Bundle::main();
    YouTubeChannel channel;
    channel.channelName = previewName;
    channel.profileImage = bundle->setting("TALLYFERN_SAMPLE_AVATAR_URL");
    channel.subCount = "1000000";
    channel.viewCount = "100000000000";
    channel.channelId = bundle->setting("TALLYFERN_SAMPLE_CHANNEL_ID");
    return channel;
}

JSON YouTubeChannel::encode(const std::vector<std::string>& codingPath) const {
    auto pathTo = [&](const char* key) {
        auto path = codingPath;
        path.push_back(key);
        return path;
    };
    JSON object = JSON::object();
    object["channelName"] = channelName;
    object["profileImage"] = profileImage;
    object["subCount"] = subCount;
    object["viewCount"] = viewCount ? JSON(*viewCount) : JSON(nullptr);
    object["channelId"] = channelId;
    object["bgColor"] = encodeColor(bgColor, pathTo("bgColor"));
    object["accentColor"] = encodeColor(accentColor, pathTo("accentColor"));
    object["numberColor"] = encodeColor(numberColor, pathTo("numberColor"));
    object["milestoneEnabled"] = milestoneEnabled;
    object["id"] = id;
    return object;
}

YouTubeChannel YouTubeChannel::decode(const JSON& value, const std::vector<std::string>& codingPath) {
    KeyedDecoder decoder(value, codingPath);
    YouTubeChannel channel; // its fresh id is provisional: "id" is required below
    channel.channelName = decoder.decodeString("channelName");
    channel.profileImage = decoder.decodeString("profileImage");
    channel.subCount = decoder.decodeString("subCount");
    channel.viewCount = decoder.stringIfPossible("viewCount");
    channel.channelId = decoder.decodeString("channelId");
    channel.bgColor = decodeColor(decoder, "bgColor");
    channel.accentColor = decodeColor(decoder, "accentColor");
    channel.numberColor = decodeColor(decoder, "numberColor");
    channel.milestoneEnabled = decoder.boolIfPossible("milestoneEnabled").value_or(false);
    channel.id = decoder.decodeString("id");
    return channel;
}

bool YouTubeChannel::operator==(const YouTubeChannel& other) const {
    return channelName == other.channelName && profileImage == other.profileImage &&
           subCount == other.subCount && viewCount == other.viewCount && channelId == other.channelId &&
           bgColor == other.bgColor && accentColor == other.accentColor && numberColor == other.numberColor &&
           milestoneEnabled == other.milestoneEnabled && id == other.id;
}

std::size_t YouTubeChannel::hash() const {
    std::hash<std::string> text;
    std::size_t seed = 0;
    for (const auto* field : {&channelName, &profileImage, &subCount})
        hashCombine(seed, text(*field));
    hashCombine(seed, viewCount ? 1 : 0);
    if (viewCount)
        hashCombine(seed, text(*viewCount));
    hashCombine(seed, text(channelId));
    for (const auto* color : {&bgColor, &accentColor, &numberColor}) {
        hashCombine(seed, *color ? 1 : 0);
        if (*color)
            hashCombine(seed, (*color)->hash());
    }
    hashCombine(seed, milestoneEnabled);
    hashCombine(seed, text(id));
    return seed;
}

platform::Data encodeChannels(const std::vector<YouTubeChannel>& channels) {
    JSON array = JSON::array();
    for (const auto& channel : channels)
        array.push_back(channel.encode({"Index " + std::to_string(array.size())}));
    return platform::encodeJSON(array);
}

std::vector<YouTubeChannel> decodeChannels(const platform::Data& data) {
    JSON value = platform::parseJSON(data);
    platform::UnkeyedDecoder list(value);
    std::vector<YouTubeChannel> channels;
    for (std::size_t i = 0; i < list.count(); ++i)
        channels.push_back(YouTubeChannel::decode(list.at(i), list.pathTo(i)));
    return channels;
}

} // namespace tallyfern
