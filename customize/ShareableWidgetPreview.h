#pragma once

#include "core/YouTubeChannel.h"
#include "customize/WidgetPreviewPage.h"
#include "platform/ui/Views.h"
#include "widgets/SimpleEntry.h"

#include <optional>

namespace tallyfern {

// One widget variant of a channel on its card: live in the app, or in export mode for the share
// picture (no shadow, no refresh button, no update time, the supplied avatar or a person symbol).
struct ShareableWidgetPreview {
    YouTubeChannel channel;
    WidgetPreviewPage page = WidgetPreviewPage::subscribersSmall;
    std::optional<platform::UIImage> channelImage = {};
    bool exportMode = false;

    // The entry drawn, dated now.
    SimpleEntry entry() const;
    // The widget draws the entry's image instead of loading the avatar address.
    bool forceEntryImage() const { return exportMode || channelImage.has_value(); }
    bool showsShadow() const { return !exportMode; }

    platform::View body() const;
};

} // namespace tallyfern
