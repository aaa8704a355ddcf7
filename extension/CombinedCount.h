#pragma once

#include "platform/widgetkit/Widget.h"

#include <string>

namespace tallyfern {

// A channel's subscriber and view counts, medium size only.
struct CombinedCount : platform::Widget {
    std::string kind = "CombinedCount";

    platform::WidgetConfiguration body() const override;
};

} // namespace tallyfern
