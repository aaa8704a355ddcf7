#pragma once

#include "platform/intents/AppEntity.h"
#include "widgets/YouTubeChannelParamQuery.h"

#include <string>

namespace tallyfern {

// One stored channel as the widget editor offers it. The identifier is the stored record's `id`.
struct YouTubeChannelParam {
    std::string identifier;
    std::string displayString;

    static platform::TypeDisplayRepresentation typeDisplayRepresentation() { return {"Channel"}; }
    platform::DisplayRepresentation displayRepresentation() const { return {displayString}; }
    static YouTubeChannelParamQuery defaultQuery() { return {}; }

    bool operator==(const YouTubeChannelParam&) const = default;
};

static_assert(platform::AppEntity<YouTubeChannelParam>);

} // namespace tallyfern
