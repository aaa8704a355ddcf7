#pragma once

#include "platform/app/ReplaceableServices.h"
#include "platform/app/UIViewController.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class MFMailComposeResult { cancelled, saved, sent, failed };

class MFMailComposeViewController;

class MFMailComposeViewControllerDelegate {
public:
    virtual ~MFMailComposeViewControllerDelegate() = default;
    // On the main queue when the composition has ended.
    virtual void mailComposeControllerDidFinishWith(MFMailComposeViewController& controller,
                                                    MFMailComposeResult result,
                                                    const std::optional<std::string>& error) = 0;
};

// The mail composer: the desktop's mail program, started with `xdg-email --subject SUBJECT
// RECIPIENT…` when the controller is presented. The program does not say whether the mail went,
// so the delegate hears "sent" when it ends, whatever it did.
class MFMailComposeViewController : public UIViewController {
public:
    MFMailComposeViewController() : UIViewController("MFMailComposeViewController") {}

    // xdg-email is on PATH and the desktop names a mailto handler.
    static bool canSendMail();

    void setSubject(std::string subject) { subject_ = std::move(subject); }
    void setToRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
    void setMessageBody(std::string body) { body_ = std::move(body); }
    const std::string& subject() const { return subject_; }
    const std::vector<std::string>& toRecipients() const { return recipients_; }
    const std::string& messageBody() const { return body_; }

    // Held weakly, like every delegate.
    std::weak_ptr<MFMailComposeViewControllerDelegate> mailComposeDelegate;

    // What composing rests on: `compose` starts the mail program and calls `finished`, from any
    // thread, once it has ended.
    struct Services {
        std::function<bool()> canSendMail;
        std::function<void(const MFMailComposeViewController& composer, std::function<void()> finished)>
            compose;
    };
    static Services desktopServices();
    using ServicesGuard = ReplaceableServices<Services>::Guard;
    // For tests: replaces the services until the guard goes.
    [[nodiscard]] static std::unique_ptr<ServicesGuard> setServicesForTesting(Services services);

    // The argument vector of the mail program for a subject and recipients.
    static std::vector<std::string> commandLine(const std::string& subject,
                                                const std::vector<std::string>& recipients);

protected:
    void viewDidAppear() override;

private:
    std::string subject_;
    std::vector<std::string> recipients_;
    std::string body_;
};

} // namespace platform
