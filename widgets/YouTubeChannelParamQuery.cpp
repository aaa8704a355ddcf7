#include "widgets/YouTubeChannelParamQuery.h"

#include "core/ChannelStorageService.h"
#include "widgets/YouTubeChannelParam.h"

#include <algorithm>

namespace tallyfern {

std::vector<YouTubeChannelParam>
YouTubeChannelParamQuery::entities(const std::vector<std::string>& identifiers) const {
    if (identifiers.empty())
        return {};
    auto stored = ChannelStorageService().storedChannels();
    std::vector<YouTubeChannelParam> found;
    found.reserve(identifiers.size());
    for (const auto& identifier : identifiers) {
        auto channel = std::ranges::find(stored, identifier, &YouTubeChannel::id);
        found.push_back({identifier, channel == stored.end() ? identifier : channel->channelName});
    }
    return found;
}

std::vector<YouTubeChannelParam> YouTubeChannelParamQuery::suggestedEntities() const {
    std::vector<YouTubeChannelParam> suggestions;
    for (const auto& channel : ChannelStorageService().storedChannels())
        suggestions.push_back({channel.id, channel.channelName});
    return suggestions;
}

} // namespace tallyfern
