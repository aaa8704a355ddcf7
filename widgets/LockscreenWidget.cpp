#include "widgets/LockscreenWidget.h"

#include "platform/widgetkit/WidgetEnvironment.h"
#include "widgets/AsyncImageView.h"
#include "widgets/ChannelAppearance.h"
#include "widgets/FormattedCaption.h"
#include "widgets/FormattedCount.h"
#include "widgets/Utils.h"
#include "widgets/WidgetFontFont.h"

namespace tallyfern {

using namespace platform;
using Weight = Font::Weight;

std::string LockscreenWidget::countText() const {
    if (!entry || !entry->channel)
        return "0";
    return entry->widgetType == WidgetType::views ? viewCountText(*entry->channel) : entry->channel->subCount;
}

bool LockscreenWidget::usesBundledAvatar() const {
    return entry && entry->channel && isBundledAvatarName(entry->channel->profileImage);
}

View LockscreenWidget::body() const {
    auto widgetFont = widgetFontFromStored(widgetFontRawValue.get());
    if (!entry || !entry->channel)
        return VStack(HorizontalAlignment::leading,
                      {
                          Text("Select Your Channel").font(font(widgetFont, 13, Weight::bold)),
                          Text("- Add a channel in the app, then tap this widget while editing")
                              .font(font(widgetFont, 11, Weight::medium)),
                      })
            .modifier(containerBackground(ContainerBackgroundPlacement::widget, Color::clear()));
    return channelBody(*entry->channel);
}

View LockscreenWidget::channelBody(const YouTubeChannel& channel) const {
    auto widgetFont = widgetFontFromStored(widgetFontRawValue.get());
    bool entryImage = Utils::isWidgetExtension() || usesBundledAvatar();
    View avatar = entryImage ? entryAvatar(entry->channelImage, 40)
                             : View(AsyncImageView{avatarURL(channel.profileImage)}).frame(40, 40);
    return HStack(VerticalAlignment::center,
                  {
                      avatar.clipShape(Circle()).shadow(2).accessibilityIdentifier("avatar"),
                      VStack(HorizontalAlignment::leading,
                             {
                                 Text::verbatim(channel.channelName)
                                     .font(font(widgetFont, 14, Weight::bold))
                                     .minimumScaleFactor(0.01)
                                     .lineLimit(2)
                                     .accessibilityIdentifier("name"),
                                 View(FormattedCount{
                                          .count = countText(), .fontSize = 16, .fontWeight = Weight::bold})
                                     .minimumScaleFactor(0.01)
                                     .lineLimit(1)
                                     .accessibilityIdentifier("count"),
                                 View(FormattedCaption{entry->widgetType})
                                     .font(font(widgetFont, 11, Weight::medium))
                                     .minimumScaleFactor(0.01)
                                     .lineLimit(1)
                                     .accessibilityIdentifier("caption"),
                             }),
                  })
        .modifier(containerBackground(ContainerBackgroundPlacement::widget, Color::clear()));
}

} // namespace tallyfern
