#include "extension/CombinedCount.h"

#include "extension/EntryDescription.h"
#include "extension/SubscriberCountEntryView.h"
#include "extension/TallyfernIntentTimelineProvider.h"

namespace tallyfern {

using platform::WidgetFamily;

platform::WidgetConfiguration CombinedCount::body() const {
    return platform::AppIntentConfiguration<SelectChannelAppIntent, TallyfernIntentTimelineProvider>(
               kind, TallyfernIntentTimelineProvider(WidgetType::combined),
               [](const SimpleEntry& entry) {
                   return platform::View(SubscriberCountEntryView{.entry = entry});
               })
        .configurationDisplayName("Subscribers + Views")
        .description("View both your subscriber and view counts in one widget")
        .promptsForUserConfiguration()
        .supportedFamilies({WidgetFamily::systemMedium});
}

} // namespace tallyfern
