#pragma once

#include "platform/ui/Views.h"

#include <string>

namespace tallyfern {

// One feature row of the What's New sheet: a two-coloured symbol beside a heading and a short
// description, both shown as written.
struct WhatsNewListItem {
    std::string iconName; // a system symbol
    std::string heading;
    std::string description;

    platform::View body(const platform::EnvironmentValues& environment) const;
};

} // namespace tallyfern
