#pragma once

#include "platform/foundation/URL.h"
#include "platform/ui/View.h"

namespace platform {

// The in-app browser's stand-in, meant as a sheet's content. There is no web engine here: when it
// appears it opens the page once in the user's browser, and shows the page's address with "Done"
// (which closes the sheet) and "Open in Browser" (which opens the page again).
struct SafariViewController {
    URL url;

    View body(ViewContext& context) const;
};

} // namespace platform
