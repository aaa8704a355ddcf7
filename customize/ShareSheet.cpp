/*
 * Shows the given file URLs in the system activity controller as a sheet.
 */
#include "customize/ShareSheet.h"

#include "platform/app/UIActivityViewController.h"

namespace tallyfern {

platform::View ShareSheet::body() const {
    return platform::UIActivityViewController{activityItems};
}

} // namespace tallyfern
