#pragma once

#include "platform/foundation/URL.h"
#include "platform/ui/View.h"

namespace tallyfern {

// The in-app browser for a page, as a sheet's content.
struct SafariView {
    platform::URL url;

    platform::View body() const;
};

} // namespace tallyfern
