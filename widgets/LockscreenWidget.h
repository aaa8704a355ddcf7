#pragma once

#include "core/AppGroup.h"
#include "platform/ui/Views.h"
#include "widgets/SimpleEntry.h"

#include <optional>
#include <string>

namespace tallyfern {

// One channel as a rectangular lock-screen widget: a small round avatar beside the name, the count
// and the caption, in the platform's foreground colour. Without a channel, two lines of
// instructions. The widget font is read each time the view is laid out.
struct LockscreenWidget {
    std::optional<SimpleEntry> entry = {};
    platform::TextStorage widgetFontRawValue = StoreKeys::widgetFont();

    std::string countText() const;
    bool usesBundledAvatar() const;

    platform::View body() const;

private:
    platform::View channelBody(const YouTubeChannel& channel) const;
};

} // namespace tallyfern
