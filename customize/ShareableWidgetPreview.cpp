#include "customize/ShareableWidgetPreview.h"

#include "core/CountText.h"
#include "customize/WidgetBackgroundModifier.h"
#include "widgets/MediumWidget.h"
#include "widgets/SmallWidget.h"

namespace tallyfern {

using namespace platform;

SimpleEntry ShareableWidgetPreview::entry() const {
    UIImage image = channelImage ? *channelImage : *UIImage::systemName("person.circle");
    return SimpleEntry{.date = Date::now(),
                       .channel = channel,
                       .channelImage = std::move(image),
                       .widgetType = widgetType(page),
                       .shouldRetrySoon = false};
}

View ShareableWidgetPreview::body() const {
    View widget = widgetSize(page) == WidgetSize::small
                      ? View(SmallWidget{.entry = entry(),
                                         .forceEntryImage = forceEntryImage(),
                                         .exportMode = exportMode,
                                         .lastUpdatedTime = currentTimeString()})
                      : View(MediumWidget{.entry = entry(),
                                          .forceEntryImage = forceEntryImage(),
                                          .exportMode = exportMode,
                                          .lastUpdatedTime = currentTimeString()});
    return widget
        .modifier(WidgetBackgroundModifier{
            .bgColor = channel.bgColor, .size = widgetSize(page), .showsShadow = showsShadow()})
        .accessibilityIdentifier("preview." + slug(page));
}

} // namespace tallyfern
