#pragma once

#include "platform/ui/Views.h"

#include <functional>

namespace tallyfern {

// Fills the Home tab when no channel is followed: a greyed sample medium widget, two lines and
// "Add a Channel".
struct EmptyState {
    std::function<void()> addWidgetTapped;

    platform::View body(const platform::EnvironmentValues& environment) const;
};

} // namespace tallyfern
