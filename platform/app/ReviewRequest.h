#pragma once

#include "platform/app/UIViewController.h"

#include <string>

namespace platform {

// Where a rating request goes: the rating dialog in the app's window, or only the record (a run
// without a display, where nobody could answer it).
enum class ReviewPrompting { dialog, recorded };

// The system's rating prompt as the environment's `requestReview` below `root`. Every request is
// counted; with `dialog` it also shows the rating dialog from the key window's top-most controller
// (the root must be inside `keyWindowRoot`).
View reviewRequesting(View root, ReviewPrompting prompting);

// The requests made in this process so far, shown or not.
int reviewRequestCount();

// The rating dialog: the app's icon and name, five stars and "Not Now". A star opens the store's
// write-review page (the setting TALLYFERN_REVIEW_URL) and closes the dialog; "Not Now" and Escape
// close it.
class ReviewRequestController : public UIViewController {
public:
    ReviewRequestController() : UIViewController("ReviewRequest") {}

    std::optional<View> presentedView() override;
    // "Enjoying Tallyfern?", with the bundle's display name.
    static std::string title();
    static constexpr const char* message = "Tap a star to rate it.";
};

} // namespace platform
