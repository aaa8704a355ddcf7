#include "WidgetEnvironment.h"

namespace platform {

View ContainerBackgroundModifier::body(View content) const {
    return content.offerPreference(
        [background = background](const EnvironmentValues& environment, PreferenceValues& preferences) {
            EnvironmentValues inner = environment;
            inner.stackAxis.reset();
            preferences.offer(containerBackgroundPreference, ContainerBackgroundContent{background, inner});
        });
}

ContainerBackgroundModifier containerBackground(ContainerBackgroundPlacement, View background) {
    return {std::move(background)};
}

View WidgetURLModifier::body(View content) const {
    return content.preference(widgetURLPreference, url);
}

WidgetURLModifier widgetURL(std::optional<URL> url) {
    return {std::move(url)};
}

std::optional<URL> widgetURL(const LayoutTree& tree) {
    const auto* url = tree.preferences[widgetURLPreference];
    return url ? *url : std::nullopt;
}

Image widgetAccentedRenderingMode(const Image& image, WidgetAccentedRenderingMode mode) {
    bool grey = mode == WidgetAccentedRenderingMode::desaturated ||
                mode == WidgetAccentedRenderingMode::accentedDesaturated;
    return image.desaturated([grey](const EnvironmentValues& environment) {
        return grey && environment[widgetRenderingMode] == WidgetRenderingMode::accented;
    });
}

} // namespace platform
