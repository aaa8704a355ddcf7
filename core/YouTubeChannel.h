#pragma once

#include "platform/foundation/Data.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/geometry/Color.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

// The stored form of one colour: four components in the extended sRGB space.
struct CustomColor {
    double red = 0, green = 0, blue = 0, alpha = 0;

    // Asks the colour for its components with all four preset to 0; a colour that cannot report
    // them is stored as four zeros.
    static CustomColor from(const platform::UIColor& color);
    platform::UIColor uiColor() const { return platform::UIColor(red, green, blue, alpha); }

    // Throws EncodingError for a component that is not finite: JSON cannot carry it.
    platform::JSON encode(std::vector<std::string> codingPath = {}) const;
    // Requires all four numeric components.
    static CustomColor decode(const platform::JSON& value, const std::vector<std::string>& codingPath = {});

    bool operator==(const CustomColor&) const = default;
};

// One followed channel as both deliverables keep it.
struct YouTubeChannel {
    std::string channelName;
    std::string profileImage;
    std::string subCount;
    std::optional<std::string> viewCount;
    std::string channelId;
    std::optional<platform::UIColor> bgColor;
    std::optional<platform::UIColor> accentColor;
    std::optional<platform::UIColor> numberColor;
    bool milestoneEnabled = false;
    std::string id = freshId();

    static std::string freshId();
    // The fixed sample channel "TallyfernPrev"; every call has a fresh id.
    static YouTubeChannel preview();
    static constexpr const char* previewName = "TallyfernPrev";

    // Every key is written, in field order; absent values as null. Throws EncodingError for a colour
    // that JSON cannot carry unchanged.
    platform::JSON encode(const std::vector<std::string>& codingPath = {}) const;
    // Throws DecodingError when a required key fails; the forgiving keys never fail.
    static YouTubeChannel decode(const platform::JSON& value,
                                 const std::vector<std::string>& codingPath = {});

    bool operator==(const YouTubeChannel& other) const;
    std::size_t hash() const;
};

// The JSON array form of a list of channels, as stored under "channels". Throws EncodingError for
// a record that cannot be written unchanged (see encodeJSON).
platform::Data encodeChannels(const std::vector<YouTubeChannel>& channels);
// Throws DecodingError when the data is not an array of records; one bad record fails the list.
std::vector<YouTubeChannel> decodeChannels(const platform::Data& data);

} // namespace tallyfern

template <> struct std::hash<tallyfern::YouTubeChannel> {
    std::size_t operator()(const tallyfern::YouTubeChannel& channel) const { return channel.hash(); }
};
