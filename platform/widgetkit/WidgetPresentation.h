#pragma once

#include "WidgetFamily.h"
#include "platform/ui/host/HeadlessHost.h"

#include <optional>

namespace platform {

// How the widget host presents a widget: the family's size, the content margins, the container
// background clipped to the widget's rounded corners, the rendering mode.
//
// Sizes (points, those of the largest common phone): systemSmall 170 x 170, systemMedium 364 x 170,
// systemLarge and systemExtraLarge 364 x 382, accessoryRectangular 172 x 76, accessoryCircular
// 76 x 76, accessoryInline 257 x 26; `compact` gives a smaller phone's 158 x 158, 338 x 158 and
// 338 x 354 for the home-screen families. Home-screen families have 16-point content margins and a
// corner radius of 22, with the container background shown; accessory families have neither margins
// nor a container background, and are drawn in the vibrant mode. The outermost container background
// of the content is drawn behind it; when it is empty or missing, the platform's own widget
// background is drawn instead (white, or 28/28/30 in the dark scheme).
//
// The other modes are drawn as the phone draws them. Accented: the home screen is tinted, so the
// widget's background is a dark shade of the tint and everything the content draws takes the tint
// at its own opacity, except images marked `widgetAccentedRenderingMode(.desaturated)`, which are
// drawn grey. Vibrant (the lock screen): the content is drawn in the dark scheme over a dark
// blurred-looking backdrop, desaturated, each colour white at an opacity of its luminance.
struct WidgetPresentation {
    WidgetFamily family = WidgetFamily::systemSmall;
    WidgetRenderingMode renderingMode = WidgetRenderingMode::fullColor;
    std::optional<bool> showsContainerBackground = {}; // none: the family's default
    std::optional<CGFloat> contentMargin = {};         // none: the family's default
    std::optional<CGFloat> cornerRadius = {};          // none: the family's default
    bool compact = false;                              // a smaller phone's sizes
    RGBA tint = defaultTint();                         // the accented mode's colour

    // A light blue.
    static RGBA defaultTint() { return {0.55, 0.78, 1, 1}; }

    // The family's defaults: accessory families are vibrant.
    static WidgetPresentation forFamily(WidgetFamily family);
    static CGSize size(WidgetFamily family, bool compact = false);
    static bool isAccessory(WidgetFamily family);
    CGSize size() const { return size(family, compact); }
    bool showsBackground() const;
    CGFloat margin() const;
    CGFloat radius() const;

    // The headless host's options that draw a view as this widget.
    RenderOptions renderOptions(ColorScheme scheme = ColorScheme::light, double scale = 2) const;
};

// The options for a widget of the family with the family's defaults.
RenderOptions widgetRenderOptions(WidgetFamily family, ColorScheme scheme = ColorScheme::light,
                                  double scale = 2);

} // namespace platform
