#pragma once

#include "platform/app/MFMailComposeViewController.h"
#include "platform/foundation/URL.h"

#include <memory>
#include <optional>
#include <string>

namespace tallyfern {

// Contact by e-mail: the mail composer when this computer can send mail, else the compose screen
// of the first mail app that can open, else a mailto link, else an alert. Main queue only.
class EmailHelper : public platform::MFMailComposeViewControllerDelegate,
                    public std::enable_shared_from_this<EmailHelper> {
public:
    static EmailHelper& shared();

    void sendEmail(const std::string& subject, const std::string& recipient);
    // The first mail app's compose address that can open, else the mailto address.
    std::optional<platform::URL> mailAppURL(const std::string& recipient,
                                            const std::string& encodedSubject) const;
    // The last controller presented in the key window of the first connected scene.
    std::shared_ptr<platform::UIViewController> topMostViewController() const;

    void mailComposeControllerDidFinishWith(platform::MFMailComposeViewController& controller,
                                            platform::MFMailComposeResult result,
                                            const std::optional<std::string>& error) override;
};

} // namespace tallyfern
