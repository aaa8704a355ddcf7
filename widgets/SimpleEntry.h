#pragma once

#include "core/YouTubeChannel.h"
#include "platform/foundation/Date.h"
#include "platform/ui/UIImage.h"
#include "widgets/WidgetType.h"

#include <optional>

namespace tallyfern {

// One timeline entry: what a widget view draws. The image's pixels are shared between copies and
// never change after the entry is made.
struct SimpleEntry {
    platform::Date date;
    std::optional<YouTubeChannel> channel; // none: the widget is not configured yet
    platform::UIImage channelImage;        // the loaded avatar, or a placeholder symbol
    WidgetType widgetType = WidgetType::subscribers;
    bool shouldRetrySoon = false; // read only by the timeline provider
};

} // namespace tallyfern
