#include "extension/SubscriberCount.h"

#include "extension/EntryDescription.h"
#include "extension/SubscriberCountEntryView.h"
#include "extension/TallyfernIntentTimelineProvider.h"

namespace tallyfern {

using platform::WidgetFamily;

platform::WidgetConfiguration SubscriberCount::body() const {
    return platform::AppIntentConfiguration<SelectChannelAppIntent, TallyfernIntentTimelineProvider>(
               kind, TallyfernIntentTimelineProvider(WidgetType::subscribers),
               [](const SimpleEntry& entry) {
                   return platform::View(SubscriberCountEntryView{.entry = entry});
               })
        .configurationDisplayName("Subscriber Count")
        .description("View your YouTube subscriber count in realtime")
        .promptsForUserConfiguration()
        .supportedFamilies(
            {WidgetFamily::accessoryRectangular, WidgetFamily::systemSmall, WidgetFamily::systemMedium});
}

} // namespace tallyfern
