#pragma once

#include "core/WidgetSettings.h"
#include "core/YouTubeChannel.h"
#include "platform/ui/Views.h"

#include <functional>
#include <string>

namespace tallyfern {

// One colour row of the customise screen: the system colour picker, without opacity, showing the
// channel's colour of one type or that type's default. A pick is reported, never written here.
struct WidgetColorPicker {
    std::string title; // a localisable text key
    ColorType colorType = ColorType::background;
    std::function<void(const platform::CGColor&, ColorType)> onSelectColor;
    platform::Binding<YouTubeChannel> channel;

    // The channel's colour of this type, or the type's default, in the colour scheme shown.
    platform::CGColor currentColor(platform::ColorScheme scheme) const;
    // What is shown while the channel has no colour of this type; only ever shown, never stored.
    static platform::UIColor defaultColor(ColorType type);

    platform::View body(const platform::EnvironmentValues& environment) const;
};

} // namespace tallyfern
