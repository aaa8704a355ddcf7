#include "NotificationPosterClient.h"

#include "LocalSocket.h"
#include "NotificationError.h"
#include "platform/foundation/FileLocations.h"

namespace platform {

namespace {

using Code = NotificationError::Code;

NotificationError errorFromReply(const JSON& error) {
    if (error.is_object() && error.value("domain", "") == "NotificationError") {
        int code = error.value("code", 0);
        if (code >= static_cast<int>(Code::notificationsNotAllowed) &&
            code <= static_cast<int>(Code::launchFailed))
            return NotificationError(static_cast<Code>(code), error.value("detail", ""));
    }
    std::string description = error.is_object() ? error.value("description", "") : "";
    return NotificationError(Code::deliveryFailed, description);
}

} // namespace

std::filesystem::path NotificationPosterClient::socketPath() {
    try {
        return FileLocations::runtimeDirectory() / "notifications";
    } catch (const UnsafeRuntimeDirectory& error) {
        throw NotificationError(Code::hostNotAnswering, error.what());
    }
}

DeliveryRoute NotificationPosterClient::post(const PostedNotification& posted,
                                             std::chrono::milliseconds timeout) {
    JSON reply = exchangeLocalMessage(socketPath(), {{"post", posted.encode()}}, timeout);
    if (reply.is_object() && reply.contains("error"))
        throw errorFromReply(reply["error"]);
    auto delivered = reply.is_object() ? reply.value("delivered", "") : "";
    if (delivered == "desktop")
        return DeliveryRoute::desktop;
    if (delivered == "inbox")
        return DeliveryRoute::inbox;
    throw NotificationError(Code::hostNotAnswering, "unreadable reply");
}

} // namespace platform
