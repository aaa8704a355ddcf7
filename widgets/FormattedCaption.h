#pragma once

#include "platform/ui/Views.h"
#include "widgets/WidgetType.h"

namespace tallyfern {

// The caption under a count: "Total subscribers", "Total views", or nothing for both counts. The
// caller sets its font and colour.
struct FormattedCaption {
    WidgetType widgetType = WidgetType::subscribers;

    static std::string key(WidgetType type);
    platform::View body() const;
};

} // namespace tallyfern
