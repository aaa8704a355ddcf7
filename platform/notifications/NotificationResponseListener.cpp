#include "NotificationResponseListener.h"

#include "NotificationApplication.h"
#include "NotificationError.h"
#include "UserNotificationCenter.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/MainQueue.h"

namespace platform {

NotificationResponseListener::NotificationResponseListener(UserNotificationCenter& center)
    : NotificationResponseListener(center, NotificationApplication::current().identifier) {}

NotificationResponseListener::NotificationResponseListener(UserNotificationCenter& center,
                                                           const std::string& applicationIdentifier) {
    auto handler = [&center](const JSON& message) -> JSON {
        if (!message.is_object() || !message.contains("response"))
            throw DecodingError(DecodingError::Kind::keyNotFound, {},
                                "No value associated with key \"response\".", "response");
        auto response = NotificationResponse::decode(message["response"], {"response"});
        MainQueue::main().async([&center, response] { center.deliverResponse(response); });
        return {{"accepted", true}};
    };
    server_ = std::make_unique<LocalSocketServer>(socketPath(applicationIdentifier), handler,
                                                  std::chrono::seconds(5));
}

std::filesystem::path NotificationResponseListener::socketPath(const std::string& applicationIdentifier) {
    if (!isValidApplicationIdentifier(applicationIdentifier))
        throw NotificationError(NotificationError::Code::invalidRequest, "application identifier");
    try {
        return FileLocations::runtimeDirectory() / (applicationIdentifier + ".responses");
    } catch (const UnsafeRuntimeDirectory& error) {
        throw NotificationError(NotificationError::Code::hostNotAnswering, error.what());
    }
}

} // namespace platform
