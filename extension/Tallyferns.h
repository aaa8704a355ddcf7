#pragma once

#include "platform/widgetkit/Widget.h"

namespace tallyfern {

// The widget kinds the user can place, in the order the editor lists them.
struct Tallyferns : platform::WidgetBundle {
    std::vector<std::shared_ptr<const platform::Widget>> body() const override;
};

} // namespace tallyfern
