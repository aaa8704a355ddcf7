#pragma once

#include "platform/foundation/Error.h"

#include <string>

namespace platform {

// What can go wrong between adding a notification and handing its tap to the app.
class NotificationError : public Error {
public:
    enum class Code {
        notificationsNotAllowed = 1,
        invalidRequest = 2,
        deliveryFailed = 3,
        hostNotAnswering = 4,
        storageFailed = 5,
        applicationNotFound = 6,
        launchFailed = 7,
    };

    NotificationError(Code code, std::string detail = {});

    Code errorCode() const { return code_; }
    const std::string& detail() const { return detail_; }

    std::string domain() const override { return "NotificationError"; }
    int code() const override { return static_cast<int>(code_); }
    std::string localizedDescription() const override;
    std::string description() const override;

private:
    Code code_;
    std::string detail_;
};

} // namespace platform
