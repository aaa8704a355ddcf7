#pragma once

#include "platform/ui/Views.h"

namespace tallyfern {

// The FAQ screen, pushed from Settings: every question of `FAQItem::all` as a row that opens to
// its answer.
struct FAQ {
    // Wide screens keep the list to this width, centred.
    static constexpr platform::CGFloat maximumWidth = 850;

    platform::View body(const platform::EnvironmentValues& environment) const;
};

} // namespace tallyfern
