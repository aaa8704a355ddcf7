#pragma once

#include "core/YouTubeChannel.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Views.h"

#include <optional>
#include <string>

namespace tallyfern {

// What the widget views share in drawing a channel.

// The channel's accent colour, or the asset colour "AccentColor".
platform::Color accentColor(const YouTubeChannel& channel);
// The channel's number colour, or the brand red.
platform::Color numberColor(const YouTubeChannel& channel);
// The channel's view count, or "0" when it has none.
std::string viewCountText(const YouTubeChannel& channel);

// Sample records name pictures of the app's assets instead of addresses.
bool isBundledAvatarName(const std::string& profileImage);
// The avatar address; none when the text is not a valid address.
std::optional<platform::URL> avatarURL(const std::string& profileImage);

// The entry's own image as an avatar, S by S.
platform::View entryAvatar(const platform::UIImage& image, double side);

// Opacity of the update time: shown only when the setting is on and the view is not exported. A
// hidden time keeps its place.
double updateTimeOpacity(bool showUpdateTime, bool exportMode);

// The refresh button replaces the logo only outside export mode, with the setting on, and never for
// the preview sample.
bool showsRefreshButton(bool exportMode, bool showWidgetRefreshButton, const YouTubeChannel& channel);

} // namespace tallyfern
