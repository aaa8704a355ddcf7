#include "widgets/ChannelAppearance.h"

#include "core/Colors.h"
#include "platform/widgetkit/WidgetEnvironment.h"

namespace tallyfern {

using namespace platform;

Color accentColor(const YouTubeChannel& channel) {
    return channel.accentColor ? Color(*channel.accentColor) : Color::named("AccentColor");
}

Color numberColor(const YouTubeChannel& channel) {
    return channel.numberColor ? Color(*channel.numberColor) : brandRed();
}

std::string viewCountText(const YouTubeChannel& channel) {
    return channel.viewCount.value_or("0");
}

bool isBundledAvatarName(const std::string& profileImage) {
    return profileImage.starts_with("OnboardingAvatar-");
}

std::optional<URL> avatarURL(const std::string& profileImage) {
    return URL::string(profileImage);
}

View entryAvatar(const UIImage& image, double side) {
    return widgetAccentedRenderingMode(Image(image).resizable(), WidgetAccentedRenderingMode::desaturated)
        .aspectRatio(ContentMode::fill)
        .frame(side, side);
}

double updateTimeOpacity(bool showUpdateTime, bool exportMode) {
    return showUpdateTime && !exportMode ? 1 : 0;
}

bool showsRefreshButton(bool exportMode, bool showWidgetRefreshButton, const YouTubeChannel& channel) {
    return !exportMode && showWidgetRefreshButton && channel.channelName != YouTubeChannel::previewName;
}

} // namespace tallyfern
