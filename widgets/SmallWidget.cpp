#include "widgets/SmallWidget.h"

#include "platform/widgetkit/WidgetEnvironment.h"
#include "widgets/AsyncImageView.h"
#include "widgets/ChannelAppearance.h"
#include "widgets/ConfigurationView.h"
#include "widgets/FormattedCaption.h"
#include "widgets/FormattedCount.h"
#include "widgets/Utils.h"
#include "widgets/WidgetFontFont.h"
#include "widgets/WidgetRefreshButton.h"
#include "widgets/YouTubeLogo.h"

namespace tallyfern {

using namespace platform;
using Weight = Font::Weight;

std::string SmallWidget::countText() const {
    if (!entry || !entry->channel)
        return "0";
    return entry->widgetType == WidgetType::views ? viewCountText(*entry->channel) : entry->channel->subCount;
}

bool SmallWidget::showsRefreshButton() const {
    return entry && entry->channel &&
           tallyfern::showsRefreshButton(exportMode, showWidgetRefreshButton.get(), *entry->channel);
}

bool SmallWidget::usesEntryImage() const {
    return forceEntryImage || Utils::isWidgetExtension() ||
           (entry && entry->channel && isBundledAvatarName(entry->channel->profileImage));
}

View SmallWidget::body(const EnvironmentValues& environment) const {
    if (!entry || !entry->channel)
        return View(ConfigurationView{.baselineOffset = 5})
            .modifier(containerBackground(ContainerBackgroundPlacement::widget, EmptyView()));
    return channelBody(*entry->channel, environment);
}

View SmallWidget::channelBody(const YouTubeChannel& channel, const EnvironmentValues& environment) const {
    bool background = environment[showsWidgetContainerBackground];
    auto widgetFont = widgetFontFromStored(widgetFontRawValue.get());
    auto accent = accentColor(channel);
    auto number = environment[widgetRenderingMode] == WidgetRenderingMode::vibrant ? Color::white()
                                                                                   : numberColor(channel);

    View avatar = usesEntryImage() ? entryAvatar(entry->channelImage, background ? 60 : 70)
                                   : View(AsyncImageView{avatarURL(channel.profileImage)}).frame(60, 60);
    View badge = showsRefreshButton() ? View(WidgetRefreshButton{entry->widgetType}) : View(YouTubeLogo{});

    auto topRow = HStack(VerticalAlignment::center,
                         {
                             avatar.clipShape(Circle()).shadow(2).accessibilityIdentifier("avatar").frame(
                                 {.maxWidth = infinity, .alignment = Alignment::leading}),
                             VStack(HorizontalAlignment::trailing, 6,
                                    {
                                        badge,
                                        Text::verbatim(lastUpdatedTime)
                                            .font(font(widgetFont, 10, Weight::regular))
                                            .foregroundColor(accent)
                                            .opacity(updateTimeOpacity(showUpdateTime.get(), exportMode))
                                            .accessibilityIdentifier("updateTime"),
                                    })
                                 .frame({.maxHeight = infinity, .alignment = Alignment::top}),
                         });
    auto texts = VStack(HorizontalAlignment::leading,
                        {
                            Text::verbatim(channel.channelName)
                                .font(font(widgetFont, 14, Weight::bold))
                                .foregroundColor(accent)
                                .accessibilityIdentifier("name"),
                            View(FormattedCount{.count = countText(),
                                                .fontSize = background ? 20 : 40,
                                                .fontWeight = Weight::bold})
                                .foregroundColor(number)
                                .accessibilityIdentifier("count"),
                            View(FormattedCaption{entry->widgetType})
                                .font(font(widgetFont, 12, Weight::regular))
                                .foregroundColor(accent)
                                .accessibilityIdentifier("caption"),
                        })
                     .minimumScaleFactor(0.3);
    View fill = channel.bgColor ? View(Color(*channel.bgColor)) : EmptyView();
    // The top row, as tall as it may be, takes what the texts leave.
    return ZStack({VStack(HorizontalAlignment::leading, {topRow, texts})})
        .padding(background ? 0 : 4)
        .modifier(containerBackground(ContainerBackgroundPlacement::widget, fill));
}

} // namespace tallyfern
