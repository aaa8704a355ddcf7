#pragma once

#include "platform/widgetkit/Widget.h"

#include <string>

namespace tallyfern {

// A channel's view count.
struct ViewCount : platform::Widget {
    std::string kind = "ViewCount";

    platform::WidgetConfiguration body() const override;
};

} // namespace tallyfern
