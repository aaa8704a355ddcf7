#pragma once

#include "platform/widgetkit/Widget.h"

#include <string>

namespace tallyfern {

// A channel's subscriber count.
struct SubscriberCount : platform::Widget {
    std::string kind = "SubscriberCount";

    platform::WidgetConfiguration body() const override;
};

} // namespace tallyfern
