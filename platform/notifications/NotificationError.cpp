#include "NotificationError.h"

namespace platform {

NotificationError::NotificationError(Code code, std::string detail)
    : code_(code), detail_(std::move(detail)) {}

std::string NotificationError::localizedDescription() const {
    std::string text;
    switch (code_) {
    case Code::notificationsNotAllowed:
        text = "Notifications are not allowed for this application.";
        break;
    case Code::invalidRequest:
        text = "The notification request is invalid.";
        break;
    case Code::deliveryFailed:
        text = "The notification could not be delivered.";
        break;
    case Code::hostNotAnswering:
        text = "The notification host did not answer.";
        break;
    case Code::storageFailed:
        text = "The notification state could not be saved.";
        break;
    case Code::applicationNotFound:
        text = "The application that handles the notification was not found.";
        break;
    case Code::launchFailed:
        text = "The application that handles the notification could not be started.";
        break;
    }
    return detail_.empty() ? text : text + " (" + detail_ + ")";
}

std::string NotificationError::description() const {
    return "NotificationError(" + std::to_string(code()) + (detail_.empty() ? "" : ": " + detail_) + ")";
}

} // namespace platform
