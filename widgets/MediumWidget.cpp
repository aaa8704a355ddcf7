#include "widgets/MediumWidget.h"

#include "platform/foundation/Formatters.h"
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

#include <limits>

namespace tallyfern {

using namespace platform;
using Weight = Font::Weight;

std::string MediumWidget::viewCountText() const {
    return entry && entry->channel ? tallyfern::viewCountText(*entry->channel) : "0";
}

std::vector<MediumWidget::CountLine> MediumWidget::countDisplay() const {
    if (!entry || !entry->channel)
        return {};
    const auto& channel = *entry->channel;
    switch (entry->widgetType) {
    case WidgetType::subscribers:
        return {{channel.subCount, WidgetType::subscribers}};
    case WidgetType::views:
        return {{viewCountText(), WidgetType::views}};
    case WidgetType::combined:
        return {{channel.subCount, WidgetType::subscribers}, {viewCountText(), WidgetType::views}};
    }
    return {};
}

bool MediumWidget::usesBundledAvatar() const {
    return entry && entry->channel && isBundledAvatarName(entry->channel->profileImage);
}

bool MediumWidget::showsRefreshButton() const {
    return entry && entry->channel &&
           tallyfern::showsRefreshButton(exportMode, showWidgetRefreshButton.get(), *entry->channel);
}

int MediumWidget::nameLineLimit() const {
    if (!entry || !entry->channel)
        return 1;
    const auto& name = entry->channel->channelName;
    bool wraps = name.find(' ') != std::string::npos && UnicodeText::characterCount(name) > 15;
    return wraps ? std::numeric_limits<int>::max() : 1;
}

View MediumWidget::body() const {
    if (!entry || !entry->channel)
        return View(ConfigurationView{.baselineOffset = 0})
            .modifier(containerBackground(ContainerBackgroundPlacement::widget, EmptyView()));
    return channelBody(*entry->channel);
}

View MediumWidget::channelBody(const YouTubeChannel& channel) const {
    auto widgetFont = widgetFontFromStored(widgetFontRawValue.get());
    auto accent = accentColor(channel);
    auto number = numberColor(channel);

    bool entryImage = forceEntryImage || Utils::isWidgetExtension() || usesBundledAvatar();
    View avatar = entryImage ? entryAvatar(entry->channelImage, 100)
                             : View(AsyncImageView{avatarURL(channel.profileImage)}).frame(100, 100);

    std::vector<View> column{Text::verbatim(channel.channelName)
                                 .font(font(widgetFont, 24, Weight::bold))
                                 .lineLimit(nameLineLimit())
                                 .foregroundColor(accent)
                                 .accessibilityIdentifier("name")};
    auto lines = countDisplay();
    if (lines.size() == 1) {
        column.push_back(
            View(FormattedCount{.count = lines[0].count, .fontSize = 32, .fontWeight = Weight::bold})
                .lineLimit(1)
                .foregroundColor(number)
                .accessibilityIdentifier("count"));
        column.push_back(View(FormattedCaption{lines[0].captionType})
                             .font(font(widgetFont, 15, Weight::regular))
                             .lineLimit(1)
                             .foregroundColor(accent)
                             .accessibilityIdentifier("caption"));
    } else {
        for (const auto& line : lines) {
            auto name = rawValue(line.captionType);
            column.push_back(VStack(
                HorizontalAlignment::leading, 2,
                {
                    View(FormattedCount{.count = line.count, .fontSize = 24, .fontWeight = Weight::bold})
                        .foregroundColor(number)
                        .accessibilityIdentifier("count." + name),
                    View(FormattedCaption{line.captionType})
                        .font(font(widgetFont, 12, Weight::regular))
                        .foregroundColor(accent)
                        .accessibilityIdentifier("caption." + name),
                }));
        }
    }

    View badge = showsRefreshButton() ? View(WidgetRefreshButton{entry->widgetType}) : View(YouTubeLogo{});
    auto rightColumn = VStack(HorizontalAlignment::trailing,
                              {
                                  Group({badge}).frame({.maxHeight = infinity, .alignment = Alignment::top}),
                                  Text::verbatim(lastUpdatedTime)
                                      .font(font(widgetFont, 11, Weight::regular))
                                      .foregroundColor(accent)
                                      .frame({.maxHeight = infinity, .alignment = Alignment::bottom})
                                      .opacity(updateTimeOpacity(showUpdateTime.get(), exportMode))
                                      .accessibilityIdentifier("updateTime"),
                              });

    View fill = channel.bgColor ? View(Color(*channel.bgColor)) : EmptyView();
    return ZStack({HStack(VerticalAlignment::center,
                          {
                              avatar.clipShape(Circle()).shadow(3).accessibilityIdentifier("avatar").padding(
                                  Edge::Set::horizontal, 8),
                              // The column fills the row up to the right column.
                              VStack(HorizontalAlignment::leading, 4, column)
                                  .minimumScaleFactor(0.3)
                                  .frame({.maxWidth = infinity, .alignment = Alignment::leading}),
                              rightColumn,
                          })
                       .minimumScaleFactor(0.3)})
        .modifier(containerBackground(ContainerBackgroundPlacement::widget, fill));
}

} // namespace tallyfern
