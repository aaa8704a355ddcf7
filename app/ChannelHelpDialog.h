#pragma once

#include "platform/foundation/URL.h"
#include "platform/ui/View.h"

#include <string>

namespace tallyfern {

// The help dialog shared by the search bar's buttons: the title given, the shared message, "Find
// My ID" (the finder page in an in-app browser sheet) and "Contact" (mail to the support address
// once the dialog has closed). The dialog's flag is the caller's; the rest is the button's state.
struct ChannelHelpDialog {
    std::string title;
    platform::Binding<bool> isPresented;
    platform::State<bool> showSafari;
    platform::State<bool> pendingContactHelp;
    platform::URL channelIdHelpURL;

    // `button` with the dialog, the browser sheet and the pending-contact rule attached.
    platform::View attached(platform::View button) const;
    // The pending-contact rule, run whenever the dialog's flag changes.
    void handleDialogDismissed(bool isShowing) const;
};

inline constexpr const char* channelHelpMessage =
    "Try entering your channel ID instead. If that doesn't work, please contact me with your channel URL "
    "and I will help you find it";

} // namespace tallyfern
