#pragma once

#include "NotificationRequest.h"

namespace platform {

// Where notifications go, from the setting NOTIFICATIONS_DELIVERY: "desktop" only to the
// notification server, "inbox" only to the inbox, anything else (automatic) to the server and to
// the inbox when none answers.
enum class DeliveryMode { automatic, desktop, inbox };
DeliveryMode deliveryModeSetting();

enum class DeliveryRoute { desktop, inbox };

// One notification on its way to the poster.
struct PostedNotification {
    std::string applicationIdentifier;
    std::string applicationName;
    UserNotification notification;
    bool playsSound = true;

    JSON encode() const;
    // Also rejects an application identifier that is not a reverse-domain name.
    static PostedNotification decode(const JSON& value);
};

// A poster running in this process, which the process's notification centre hands its
// notifications to directly. Only the host runs one; it lives in a library of its own, so that
// the other programs do not load the desktop's bus.
class InProcessPoster {
public:
    virtual ~InProcessPoster() = default;
    // Throws NotificationError: deliveryFailed when the desktop is required and does not answer,
    // storageFailed when the inbox cannot keep it.
    virtual DeliveryRoute post(const PostedNotification& posted) = 0;
};

} // namespace platform
