#pragma once

#include "app/HelpSettings.h"
#include "platform/ui/Views.h"

namespace tallyfern {

// The search bar's info button: opens "Can't find your channel?" with the channel-ID finder and
// contact by e-mail.
struct HelpButton {
    platform::URL channelIdHelpURL = channelIdFinderPage();

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
