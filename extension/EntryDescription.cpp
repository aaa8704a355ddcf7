#include "extension/EntryDescription.h"

namespace tallyfern {

platform::JSON describe(const SimpleEntry& entry) {
    platform::JSON channel = nullptr;
    if (entry.channel)
        channel = {
            {"id", entry.channel->id},
            {"channelId", entry.channel->channelId},
            {"channelName", entry.channel->channelName},
            {"subCount", entry.channel->subCount},
            {"viewCount", entry.channel->viewCount ? platform::JSON(*entry.channel->viewCount) : nullptr}};
    return {{"date", entry.date.timeIntervalSince1970},
            {"channel", channel},
            {"widgetType", rawValue(entry.widgetType)},
            {"shouldRetrySoon", entry.shouldRetrySoon}};
}

} // namespace tallyfern
