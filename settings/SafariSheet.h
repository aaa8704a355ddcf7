#pragma once

#include "platform/foundation/URL.h"
#include "platform/ui/Views.h"

#include <string>

namespace tallyfern {

// A settings row that shows a web page in the in-app browser, as a sheet over the screen.
struct SafariSheet {
    std::string text; // a localisable key
    std::string icon; // a system symbol name
    platform::URL url;

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
