#pragma once

#include "platform/ui/Views.h"

#include <functional>

namespace tallyfern {

// The navigation bar's add button: a brand-red disc with a white plus.
struct AddWidgetButton {
    std::function<void()> action;

    platform::View body() const;
};

} // namespace tallyfern
