#include "app/SafariView.h"

#include "platform/app/SafariViewController.h"

namespace tallyfern {

platform::View SafariView::body() const {
    return platform::SafariViewController{url};
}

} // namespace tallyfern
