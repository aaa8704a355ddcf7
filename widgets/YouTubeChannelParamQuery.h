#pragma once

#include "platform/intents/AppEntity.h"

#include <string>
#include <vector>

namespace tallyfern {

struct YouTubeChannelParam;

// The stored channels as choices of the widget editor. Every call reads the shared store afresh and
// writes nothing; a missing or undecodable list reads as empty.
class YouTubeChannelParamQuery : public platform::EntityQuery<YouTubeChannelParam> {
public:
    // One entity per identifier, in the order asked: the first stored channel with that `id`, or,
    // for an identifier no longer stored, an entity that shows the identifier itself.
    std::vector<YouTubeChannelParam> entities(const std::vector<std::string>& identifiers) const override;
    // Every stored channel, in stored order.
    std::vector<YouTubeChannelParam> suggestedEntities() const override;
};

} // namespace tallyfern
