#pragma once

#include "platform/ui/Views.h"
#include "widgets/WidgetType.h"

namespace tallyfern {

// The round refresh button that replaces the logo when the user turned it on. It carries the
// refresh intent of its widget's kind.
struct WidgetRefreshButton {
    WidgetType widgetType = WidgetType::subscribers;

    platform::View body() const;
};

} // namespace tallyfern
