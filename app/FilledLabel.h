#pragma once

#include "platform/ui/Views.h"

#include <string>

namespace tallyfern {

// The label of the app's filled buttons ("Add a Channel", "Try Again"): white semibold text on a
// brand-red rounded plate.
struct FilledLabel {
    std::string title;

    platform::View body() const;
};

} // namespace tallyfern
