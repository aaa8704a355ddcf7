#pragma once

#include "core/Colors.h"
#include "platform/ui/Views.h"

#include <functional>

namespace tallyfern {

// One preset palette of the customise screen: its three colours in a small rounded swatch over
// its name. A tap dims it briefly.
struct ColorPalette {
    Palette palette;
    std::function<void()> onPress;
    // Set while the tap shows; the body puts the host's state here.
    platform::State<bool> tapped = platform::State<bool>(false);

    static constexpr platform::CGFloat swatchWidth = 75;
    static constexpr platform::CGFloat swatchHeight = 25;
    static constexpr platform::CGFloat cornerRadius = 8;
    static constexpr double tappedOpacity = 0.7;
    static constexpr double tapShownSeconds = 0.15;

    // Runs `onPress`, gives feedback, and shows the tap until the main queue clears it.
    void tap() const;

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
