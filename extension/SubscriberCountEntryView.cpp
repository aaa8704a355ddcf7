#include "extension/SubscriberCountEntryView.h"

#include "core/CountText.h"
#include "platform/widgetkit/WidgetEnvironment.h"
#include "widgets/LockscreenWidget.h"
#include "widgets/MediumWidget.h"
#include "widgets/SmallWidget.h"

namespace tallyfern {

using platform::WidgetFamily;

platform::View SubscriberCountEntryView::familyView() const {
    if (widgetFamily == WidgetFamily::systemSmall)
        return SmallWidget{.entry = entry, .lastUpdatedTime = currentTimeString()};
    if (widgetFamily != WidgetFamily::accessoryRectangular)
        return MediumWidget{.entry = entry, .lastUpdatedTime = currentTimeString()};
    return LockscreenWidget{.entry = entry};
}

std::string SubscriberCountEntryView::widgetTypeFamilyValue() const {
    return rawValue(entry.widgetType) + "_" + platform::description(widgetFamily);
}

std::optional<platform::URL> SubscriberCountEntryView::widgetDeepLinkURL() const {
    if (!entry.channel)
        return std::nullopt;
    const auto& channelId = entry.channel->channelId;
    auto url = platform::URL::string("tallyfern://" + channelId);
    // The app reads the channel from the host: an ID that would spill into a user, port or path
    // part would link to another channel, so it gets no link at all.
    if (!url || url->host() != channelId || (url->path() != "/" && !url->path().empty()))
        return std::nullopt;
    auto components = platform::URLComponents::fromURL(*url);
    if (!components)
        return std::nullopt;
    components->setQueryItems({{"widgetType", widgetTypeFamilyValue()}});
    return components->url();
}

platform::View SubscriberCountEntryView::body(const platform::EnvironmentValues& environment) const {
    auto placed = *this;
    placed.widgetFamily = environment[platform::widgetFamily];
    bool isPreview = entry.channel && entry.channel->channelName == YouTubeChannel::previewName;
    auto link = isPreview ? std::nullopt : placed.widgetDeepLinkURL();
    return platform::Group({placed.familyView()}).modifier(platform::widgetURL(std::move(link)));
}

} // namespace tallyfern
