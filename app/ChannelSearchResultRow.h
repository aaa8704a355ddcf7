#pragma once

#include "core/APIRecords.h"
#include "platform/ui/Views.h"

#include <functional>

namespace tallyfern {

// One search result: avatar, name and an add button; only the button responds to a tap.
struct ChannelSearchResultRow {
    Channel channel;
    std::function<void()> onAdd;

    platform::View body() const;
};

} // namespace tallyfern
