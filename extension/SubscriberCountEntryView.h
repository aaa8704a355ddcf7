#pragma once

#include "platform/foundation/URL.h"
#include "platform/ui/Views.h"
#include "platform/widgetkit/WidgetFamily.h"
#include "widgets/SimpleEntry.h"

#include <optional>
#include <string>

namespace tallyfern {

// The content of every widget kind: the widget view of the family it is placed in, with the deep
// link a click opens, tallyfern://<channelId>?widgetType=<type>_<family>.
struct SubscriberCountEntryView {
    SimpleEntry entry;
    // Taken from the environment when the body is built.
    platform::WidgetFamily widgetFamily = platform::WidgetFamily::systemSmall;

    // The view of the current family; the stored display settings are read as it is laid out and
    // the update time is the time now.
    platform::View familyView() const;
    // None without a channel, or when the channel ID cannot stand as the host of a link.
    std::optional<platform::URL> widgetDeepLinkURL() const;
    // "<widgetType raw value>_<family description>", e.g. "views_systemSmall".
    std::string widgetTypeFamilyValue() const;

    platform::View body(const platform::EnvironmentValues& environment) const;
};

} // namespace tallyfern
