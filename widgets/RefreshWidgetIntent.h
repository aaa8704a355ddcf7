#pragma once

#include "platform/ui/Controls.h"

#include <string>

namespace tallyfern {

// The intent the refresh button carries: reload the timelines of one widget kind.
struct RefreshWidgetIntent {
    std::string widgetKind = "SubscriberCount";

    static RefreshWidgetIntent initWidgetKind(std::string kind) { return {std::move(kind)}; }

    // The button action that names this intent, "RefreshWidgetIntent(<kind>)".
    platform::ButtonAction buttonAction() const;

    bool operator==(const RefreshWidgetIntent&) const = default;
};

} // namespace tallyfern
