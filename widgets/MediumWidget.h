#pragma once

#include "core/AppGroup.h"
#include "platform/ui/Views.h"
#include "widgets/SimpleEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

// One channel as a medium home-screen widget: a large avatar, the name with one count (or both for
// the combined type), and the logo or refresh button over the update time at the right edge.
// Without a channel, the instructions. Stored settings are read each time the view is laid out.
struct MediumWidget {
    std::optional<SimpleEntry> entry = {};
    bool forceEntryImage = false;
    bool exportMode = false;
    std::string lastUpdatedTime = {};
    platform::AppStorage<bool> showUpdateTime = StoreKeys::showUpdateTime();
    platform::AppStorage<bool> showWidgetRefreshButton = StoreKeys::showWidgetRefreshButton();
    platform::TextStorage widgetFontRawValue = StoreKeys::widgetFont();

    struct CountLine {
        std::string count;
        WidgetType captionType;
        bool operator==(const CountLine&) const = default;
    };
    // One line for a single figure, subscribers then views for the combined type.
    std::vector<CountLine> countDisplay() const;
    std::string viewCountText() const;
    bool usesBundledAvatar() const;
    bool showsRefreshButton() const;
    // 1, or no limit for a name longer than 15 characters that has a space, so that it wraps.
    int nameLineLimit() const;

    platform::View body() const;

private:
    platform::View channelBody(const YouTubeChannel& channel) const;
};

} // namespace tallyfern
