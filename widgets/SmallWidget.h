#pragma once

#include "core/AppGroup.h"
#include "platform/ui/Views.h"
#include "widgets/SimpleEntry.h"

#include <optional>
#include <string>

namespace tallyfern {

// One channel as a small home-screen widget: avatar top left, logo or refresh button top right with
// the update time under it, name, count and caption bottom left. Without a channel, the
// instructions. The container background and rendering mode come from the environment; the stored
// settings are read each time the view is laid out.
struct SmallWidget {
    std::optional<SimpleEntry> entry = {};
    bool forceEntryImage = false; // draw the entry's image even where the address would be loaded
    bool exportMode = false;      // for an exported image: no refresh button, no update time
    std::string lastUpdatedTime = {};
    platform::AppStorage<bool> showUpdateTime = StoreKeys::showUpdateTime();
    platform::AppStorage<bool> showWidgetRefreshButton = StoreKeys::showWidgetRefreshButton();
    platform::TextStorage widgetFontRawValue = StoreKeys::widgetFont();

    std::string countText() const;
    bool showsRefreshButton() const;
    bool usesEntryImage() const;

    platform::View body(const platform::EnvironmentValues& environment) const;

private:
    platform::View channelBody(const YouTubeChannel& channel,
                               const platform::EnvironmentValues& environment) const;
};

} // namespace tallyfern
