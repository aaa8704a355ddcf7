#include "Catalogue.h"

#include "platform/foundation/Formatters.h"
#include "platform/foundation/JSON.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tallyfern::sampleapi {

namespace {

std::string folded(const std::string& text) {
    std::string lower = platform::UnicodeText::lowercased(text);
    auto first = lower.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return lower.substr(first, lower.find_last_not_of(" \t\r\n") - first + 1);
}

std::string withoutAt(const std::string& handle) {
    return handle.rfind("@", 0) == 0 ? handle.substr(1) : handle;
}

std::array<std::uint8_t, 3> parseColor(const std::string& hex) {
    if (hex.size() != 7 || hex[0] != '#' ||
        hex.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw std::runtime_error("colour \"" + hex + "\" is not #RRGGBB");
    std::array<std::uint8_t, 3> color{};
    for (int i = 0; i < 3; ++i)
        color[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16));
    return color;
}

SampleChannel channelFrom(const platform::JSON& value, std::size_t index) {
    platform::KeyedDecoder entry(value, {"channels", std::to_string(index)});
    SampleChannel channel;
    channel.id = entry.decodeString("id");
    if (channel.id.size() != 24 || channel.id.rfind("UC", 0) != 0)
        throw std::runtime_error("channel ID \"" + channel.id + "\" is not \"UC\" and 22 characters");
    channel.handle = entry.decodeString("handle");
    channel.title = entry.decodeString("title");
    channel.description = entry.decodeString("description");
    channel.publishedAt = entry.decodeString("publishedAt");
    channel.country = entry.decodeString("country");
    channel.subscriberCount = entry.decodeString("subscriberCount");
    channel.viewCount = entry.decodeString("viewCount");
    channel.videoCount = entry.decodeString("videoCount");
    channel.hiddenSubscriberCount = entry.decodeBool("hiddenSubscriberCount");
    channel.color = parseColor(entry.decodeString("color"));
    return channel;
}

} // namespace

Catalogue Catalogue::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the catalogue " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    Catalogue catalogue;
    try {
        platform::JSON root = platform::parseJSON(text.str());
        const platform::JSON& list = platform::KeyedDecoder(root).decodeValue("channels");
        platform::UnkeyedDecoder channels(list, {"channels"});
        for (std::size_t i = 0; i < channels.count(); ++i)
            catalogue.channels_.push_back(channelFrom(channels.at(i), i));
    } catch (const platform::DecodingError& error) {
        throw std::runtime_error("the catalogue " + file.string() + " is not valid: " + error.description());
    }
    return catalogue;
}

const SampleChannel* Catalogue::byId(const std::string& id) const {
    for (const auto& channel : channels_)
        if (channel.id == id)
            return &channel;
    return nullptr;
}

const SampleChannel* Catalogue::byHandle(const std::string& handle) const {
    std::string wanted = folded(withoutAt(handle));
    if (wanted.empty())
        return nullptr;
    for (const auto& channel : channels_)
        if (folded(withoutAt(channel.handle)) == wanted)
            return &channel;
    return nullptr;
}

std::vector<const SampleChannel*> Catalogue::search(const std::string& query) const {
    std::vector<const SampleChannel*> found;
    std::string wanted = folded(query);
    if (wanted.empty())
        return found;
    for (const auto& channel : channels_)
        if (folded(channel.title).find(wanted) != std::string::npos ||
            folded(channel.handle).find(wanted) != std::string::npos)
            found.push_back(&channel);
    return found;
}

} // namespace tallyfern::sampleapi
