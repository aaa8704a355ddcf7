#pragma once

#include "platform/ui/Views.h"

namespace tallyfern {

// The app's primary icon from the running bundle, stretched over whatever frame the caller gives;
// empty when the bundle names no icon or the image is missing.
struct AppIcon {
    platform::View body() const;
};

} // namespace tallyfern
