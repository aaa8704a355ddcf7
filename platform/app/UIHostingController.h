#pragma once

#include "platform/app/UIViewController.h"

namespace platform {

// A window's root controller that shows a view tree: the tree is what the window draws.
class UIHostingController : public UIViewController {
public:
    explicit UIHostingController(View rootView)
        : UIViewController("HostingController"), rootView_(std::move(rootView)) {}

    const View& rootView() const { return rootView_; }

private:
    View rootView_;
};

} // namespace platform
