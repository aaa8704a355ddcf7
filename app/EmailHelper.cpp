#include "app/EmailHelper.h"

#include "core/AnalyticsService.h"
#include "platform/app/UIAlertController.h"
#include "platform/app/UIApplication.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Text.h"

namespace tallyfern {

EmailHelper& EmailHelper::shared() {
    // Never released: it is the delegate of every composer it presents.
    static auto* helper = new std::shared_ptr<EmailHelper>(std::make_shared<EmailHelper>());
    return **helper;
}

void EmailHelper::sendEmail(const std::string& subject, const std::string& recipient) {
    auto presenter = topMostViewController();
    if (!presenter)
        return;

    if (platform::MFMailComposeViewController::canSendMail()) {
        auto composer = std::make_shared<platform::MFMailComposeViewController>();
        composer->setSubject(subject);
        composer->setToRecipients({recipient});
        composer->mailComposeDelegate = weak_from_this();
        presenter->present(composer, true);
        return;
    }

    auto encodedSubject = platform::percentEncodeForQuery(subject);
    auto url = mailAppURL(recipient, encodedSubject);
    auto& application = platform::UIApplication::shared();
    if (url && application.canOpenURL(*url)) {
        application.open(*url);
        return;
    }

    auto alert = std::make_shared<platform::UIAlertController>(
        platform::localizedString("Cannot open mail"),
        platform::localizedString("Please install a mail app to continue"));
    AnalyticsService::shared().trackSendEmailFailure();
    alert->addAction({"OK", platform::UIAlertAction::Style::default_});
    presenter->present(alert, true);
}

std::optional<platform::URL> EmailHelper::mailAppURL(const std::string& recipient,
                                                     const std::string& encodedSubject) const {
    const std::string query = "to=" + recipient + "&subject=" + encodedSubject;
    for (const auto& candidate :
         {"googlegmail://co?" + query, "ms-outlook://compose?" + query, "ymail://mail/compose?" + query}) {
        auto url = platform::URL::string(candidate);
        if (url && platform::UIApplication::shared().canOpenURL(*url))
            return url;
    }
    return platform::URL::string("mailto:" + recipient + "?subject=" + encodedSubject);
}

std::shared_ptr<platform::UIViewController> EmailHelper::topMostViewController() const {
    auto scenes = platform::UIApplication::shared().connectedScenes();
    if (scenes.empty())
        return nullptr;
    auto* scene = dynamic_cast<platform::UIWindowScene*>(scenes.front().get());
    if (!scene)
        return nullptr;
    std::shared_ptr<platform::UIWindow> keyWindow;
    for (const auto& window : scene->windows)
        if (window->isKeyWindow) {
            keyWindow = window;
            break;
        }
    if (!keyWindow)
        return nullptr;
    auto controller = keyWindow->rootViewController();
    if (!controller)
        return nullptr;
    while (auto presented = controller->presentedViewController())
        controller = presented;
    return controller;
}

void EmailHelper::mailComposeControllerDidFinishWith(platform::MFMailComposeViewController& controller,
                                                     platform::MFMailComposeResult,
                                                     const std::optional<std::string>&) {
    controller.dismiss(true);
}

} // namespace tallyfern
