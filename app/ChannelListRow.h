#pragma once

#include "core/YouTubeChannel.h"
#include "platform/ui/Views.h"

namespace tallyfern {

// One followed channel in the Home tab's list: the round avatar, the name, the subscriber count
// in brand red and "Total subscribers".
struct ChannelListRow {
    YouTubeChannel channel; // the row keeps the value it was first made with as its state

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
