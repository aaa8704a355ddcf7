#include "PostedNotification.h"

#include "NotificationApplication.h"
#include "NotificationError.h"
#include "platform/foundation/Bundle.h"

namespace platform {

DeliveryMode deliveryModeSetting() {
    auto value = Bundle::main()->setting("NOTIFICATIONS_DELIVERY");
    if (value == "desktop")
        return DeliveryMode::desktop;
    if (value == "inbox")
        return DeliveryMode::inbox;
    return DeliveryMode::automatic;
}

JSON PostedNotification::encode() const {
    JSON value = JSON::object();
    value["application"] = applicationIdentifier;
    value["applicationName"] = applicationName;
    value["notification"] = notification.encode();
    value["playsSound"] = playsSound;
    return value;
}

PostedNotification PostedNotification::decode(const JSON& value) {
    KeyedDecoder decoder(value);
    PostedNotification posted;
    posted.applicationIdentifier = decoder.decodeString("application");
    if (!isValidApplicationIdentifier(posted.applicationIdentifier))
        throw NotificationError(NotificationError::Code::invalidRequest, "application identifier");
    posted.applicationName =
        decoder.stringIfPossible("applicationName").value_or(posted.applicationIdentifier);
    posted.notification =
        UserNotification::decode(decoder.decodeValue("notification"), decoder.pathTo("notification"));
    posted.playsSound = decoder.boolIfPossible("playsSound").value_or(true);
    return posted;
}

} // namespace platform
