#include "extension/ViewCount.h"

#include "extension/EntryDescription.h"
#include "extension/SubscriberCountEntryView.h"
#include "extension/TallyfernIntentTimelineProvider.h"

namespace tallyfern {

using platform::WidgetFamily;

platform::WidgetConfiguration ViewCount::body() const {
    return platform::AppIntentConfiguration<SelectChannelAppIntent, TallyfernIntentTimelineProvider>(
               kind, TallyfernIntentTimelineProvider(WidgetType::views),
               [](const SimpleEntry& entry) {
                   return platform::View(SubscriberCountEntryView{.entry = entry});
               })
        .configurationDisplayName("View Count")
        .description("View your YouTube view count in realtime")
        .promptsForUserConfiguration()
        .supportedFamilies(
            {WidgetFamily::accessoryRectangular, WidgetFamily::systemSmall, WidgetFamily::systemMedium});
}

} // namespace tallyfern
