#include "app/ChannelHelpDialog.h"

#include "app/EmailHelper.h"
#include "app/HelpSettings.h"
#include "app/SafariView.h"
#include "core/AnalyticsService.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Visibility.h"

namespace tallyfern {

platform::View ChannelHelpDialog::attached(platform::View button) const {
    auto dialog = *this;
    auto showSafari = this->showSafari;
    auto pendingContactHelp = this->pendingContactHelp;
    auto page = channelIdHelpURL;
    return button
        .confirmationDialog(
            title, isPresented, platform::Visibility::visible,
            {
                {"Find My ID", platform::ButtonRole::none, [showSafari] { showSafari.set(true); }},
                {"Contact", platform::ButtonRole::none,
                 [pendingContactHelp] { pendingContactHelp.set(true); }},
            },
            std::string(channelHelpMessage))
        .onChange<bool>(isPresented.get(),
                        [dialog](const bool& isShowing) { dialog.handleDialogDismissed(isShowing); })
        .sheet(showSafari.binding(), [page] { return platform::View(SafariView{page}); });
}

void ChannelHelpDialog::handleDialogDismissed(bool isShowing) const {
    if (isShowing || !*pendingContactHelp)
        return;
    pendingContactHelp.set(false);
    AnalyticsService::shared().trackContactButtonTapped();
    // The mail opens only once the dialog has gone.
    platform::MainQueue::main().asyncAfter(
        0.2, [] { EmailHelper::shared().sendEmail("Tallyfern Channel Help", supportEmailAddress()); });
}

} // namespace tallyfern
