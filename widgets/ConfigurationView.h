#pragma once

#include "core/AppGroup.h"
#include "platform/ui/Views.h"

namespace tallyfern {

// What a home-screen widget without a channel shows: a title with the logo and two numbered steps.
struct ConfigurationView {
    double baselineOffset = 0; // of the step numbers: 5 in the small widget, 0 in the medium one
    platform::TextStorage widgetFontRawValue = StoreKeys::widgetFont();

    // Whether the container background shows comes from the environment.
    platform::View body(const platform::EnvironmentValues& environment) const;
};

} // namespace tallyfern
