#pragma once

#include "core/YouTubeChannel.h"
#include "customize/ShareCardConfiguration.h"
#include "customize/WidgetPreviewPage.h"
#include "platform/ui/Views.h"

#include <optional>

namespace tallyfern {

// The square share picture: one widget of the channel, enlarged on a decorated background with a
// glow, a shadowed plate, an optional border and the "Made with Tallyfern" badge. Exactly 1200 by
// 1200 points, drawn at scale 1 in the colour scheme of its environment.
struct ShareableWidgetCard {
    YouTubeChannel channel;
    WidgetPreviewPage page = WidgetPreviewPage::subscribersSmall;
    std::optional<platform::UIImage> channelImage = {};
    ShareCardConfiguration configuration = {};
    // The background and its glow come from a picture kept between renders (they depend on the
    // style alone); off, they are laid out and drawn as views, which is what tests inspect.
    bool reusesBackdrop = true;

    static constexpr platform::CGFloat side = 1200;

    platform::View body(const platform::EnvironmentValues& environment) const;

    // The layers, back to front.
    platform::View background() const;
    platform::View glowLayer() const;
    platform::View widgetPlate(const platform::EnvironmentValues& environment) const;
    platform::View widget() const;
    platform::View borderOverlay() const;
    platform::View watermark() const;

    // The plate's and the widget's scale on the canvas, S × z.
    double scale() const;
    platform::Shadow plateShadow() const;
};

} // namespace tallyfern
