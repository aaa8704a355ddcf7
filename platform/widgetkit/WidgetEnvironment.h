#pragma once

#include "WidgetFamily.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Environment.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutTree.h"
#include "platform/ui/Preference.h"
#include "platform/ui/View.h"

#include <optional>

namespace platform {

// What the widget host tells a widget's views: read with `environment[widgetFamily]`.
inline const EnvironmentKey<WidgetFamily> widgetFamily{WidgetFamily::systemSmall};
inline const EnvironmentKey<WidgetRenderingMode> widgetRenderingMode{WidgetRenderingMode::fullColor};
inline const EnvironmentKey<bool> showsWidgetContainerBackground{true};

enum class ContainerBackgroundPlacement { widget };

// The content's container background as the host receives it: the view, and the environment to
// resolve it in (that of the view that gave it).
struct ContainerBackgroundContent {
    View content;
    EnvironmentValues environment;
};
inline const PreferenceKey<ContainerBackgroundContent> containerBackgroundPreference{};
inline const PreferenceKey<std::optional<URL>> widgetURLPreference{};

// `view.modifier(containerBackground(ContainerBackgroundPlacement::widget, fill))`: drawn by the
// widget host behind the whole widget when it shows the container background. The outermost wins.
struct ContainerBackgroundModifier {
    View background;
    View body(View content) const;
};
ContainerBackgroundModifier containerBackground(ContainerBackgroundPlacement placement, View background);

// `view.modifier(widgetURL(url))`: the link the host opens when the widget is clicked outside its
// buttons. The outermost wins, a none included.
struct WidgetURLModifier {
    std::optional<URL> url;
    View body(View content) const;
};
WidgetURLModifier widgetURL(std::optional<URL> url);
// The widget's link as the laid-out tree recorded it.
std::optional<URL> widgetURL(const LayoutTree& tree);

// How a full-colour image is drawn in the accented rendering mode.
enum class WidgetAccentedRenderingMode { accented, desaturated, accentedDesaturated, fullColor };
Image widgetAccentedRenderingMode(const Image& image, WidgetAccentedRenderingMode mode);

} // namespace platform
