#pragma once

#include "platform/foundation/URL.h"
#include "platform/ui/View.h"

#include <vector>

namespace tallyfern {

// The system share sheet for the exported files, as a sheet's content.
struct ShareSheet {
    std::vector<platform::URL> activityItems;

    platform::View body() const;
};

} // namespace tallyfern
