#pragma once

#include "core/WidgetSettings.h"
#include "platform/ui/Font.h"

namespace tallyfern {

// The system font of that size and weight in the design the widget-font setting names. Every widget
// text that follows the setting is made through it.
platform::Font font(WidgetFont widgetFont, double size, platform::Font::Weight weight);

platform::Font::Design design(WidgetFont widgetFont);

} // namespace tallyfern
