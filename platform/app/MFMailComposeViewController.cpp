#include "platform/app/MFMailComposeViewController.h"

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Subprocess.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/URLOpener.h"

namespace platform {

namespace {

std::mutex servicesMutex;
std::optional<MFMailComposeViewController::Services> testServices;

MFMailComposeViewController::Services currentServices() {
    std::lock_guard lock(servicesMutex);
    return testServices ? *testServices : MFMailComposeViewController::desktopServices();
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

MFMailComposeViewController::ServicesGuard::~ServicesGuard() {
    std::lock_guard lock(servicesMutex);
    testServices = std::move(previous_);
}

std::unique_ptr<MFMailComposeViewController::ServicesGuard>
MFMailComposeViewController::setServicesForTesting(Services services) {
    std::lock_guard lock(servicesMutex);
    auto previous = testServices ? *testServices : desktopServices();
    testServices = std::move(services);
    return std::make_unique<ServicesGuard>(std::move(previous));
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
