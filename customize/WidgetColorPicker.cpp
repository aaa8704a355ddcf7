#include "customize/WidgetColorPicker.h"

#include "core/Colors.h"

namespace tallyfern {

using namespace platform;

namespace {

const std::optional<UIColor>& channelColor(const YouTubeChannel& channel, ColorType type) {
    switch (type) {
    case ColorType::accent:
        return channel.accentColor;
    case ColorType::number:
        return channel.numberColor;
    case ColorType::background:
        break;
    }
    return channel.bgColor;
}

UIColor assetColorOrClear(const std::string& name) {
    return assetColor(name).value_or(UIColor::clearColor());
}

} // namespace

UIColor WidgetColorPicker::defaultColor(ColorType type) {
    switch (type) {
    case ColorType::accent:
        return assetColorOrClear("AccentColor");
    case ColorType::number:
        return brandRed().uiColor();
    case ColorType::background:
        break;
    }
    return assetColorOrClear("Default");
}

CGColor WidgetColorPicker::currentColor(ColorScheme scheme) const {
    UIColor shown = channelColor(channel.get(), colorType).value_or(defaultColor(colorType));
    RGBA rgba = shown.resolved(scheme);
    return {CGColor::Space::sRGB, {rgba.red, rgba.green, rgba.blue, rgba.alpha}};
}

View WidgetColorPicker::body(const EnvironmentValues& environment) const {
    auto picker = *this;
    ColorScheme scheme = environment.colorScheme;
    Binding<Color> selection(
        [picker, scheme] {
            auto components = picker.currentColor(scheme).components;
            return Color(components[0], components[1], components[2], components[3]);
        },
        [picker, scheme](Color picked) {
            // Without an opacity control every pick is opaque, whatever the shown colour was.
            RGBA rgba = picked.resolved(scheme);
            if (picker.onSelectColor)
                picker.onSelectColor({CGColor::Space::sRGB, {rgba.red, rgba.green, rgba.blue, 1.0}},
                                     picker.colorType);
        });
    return View(ColorPicker(title, selection, false))
        .accessibilityIdentifier("colorPicker." + rawValue(colorType));
}

} // namespace tallyfern
