#include "platform/app/MFMailComposeViewController.h"

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Subprocess.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/URLOpener.h"

namespace platform {

namespace {

ReplaceableServices<MFMailComposeViewController::Services>& services() {
    static ReplaceableServices<MFMailComposeViewController::Services> services(
        MFMailComposeViewController::desktopServices);
    return services;
}

MFMailComposeViewController::Services currentServices() {
    return services().current();
}

} // namespace

std::vector<std::string>
MFMailComposeViewController::commandLine(const std::string& subject,
                                         const std::vector<std::string>& recipients) {
    std::vector<std::string> arguments{"xdg-email", "--subject", subject};
    for (const auto& recipient : recipients)
        // A recipient that looks like an option would be read as one.
        if (!recipient.empty() && recipient.front() != '-')
            arguments.push_back(recipient);
    return arguments;
}

MFMailComposeViewController::Services MFMailComposeViewController::desktopServices() {
    return {
        [] { return isProgramOnPath("xdg-email") && URLOpener::hasRegisteredHandler("mailto"); },
        [](const MFMailComposeViewController& composer, std::function<void()> finished) {
            auto arguments = commandLine(composer.subject(), composer.toRecipients());
            // The mail program may stay until the user has written the mail.
            Task::detached([arguments, finished = std::move(finished)] {
                runSubprocess(arguments);
                finished();
            });
        },
    };
}

std::unique_ptr<MFMailComposeViewController::ServicesGuard>
MFMailComposeViewController::setServicesForTesting(Services replacement) {
    return services().replaceForTesting(std::move(replacement));
}

bool MFMailComposeViewController::canSendMail() {
    return currentServices().canSendMail();
}

void MFMailComposeViewController::viewDidAppear() {
    auto self = std::static_pointer_cast<MFMailComposeViewController>(shared_from_this());
    currentServices().compose(*this, [self] {
        MainQueue::main().async([self] {
            if (auto delegate = self->mailComposeDelegate.lock())
                delegate->mailComposeControllerDidFinishWith(*self, MFMailComposeResult::sent, std::nullopt);
        });
    });
}

} // namespace platform
