#pragma once

#include "core/AppGroup.h"
#include "platform/ui/Views.h"

namespace tallyfern {

// The picker of the font that every widget text uses, bound to the stored "widgetFont".
struct WidgetFontPicker {
    platform::TextStorage widgetFontRawValue = StoreKeys::widgetFont();

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
