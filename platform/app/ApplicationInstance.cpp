/*
 * Lets a new launch hand its activation to the copy of the app already running, over a local
 * socket derived from the app's identifier. The activation is a notification response, a URL or a
 * plain activation. It travels as a one-key JSON object, and the running copy decodes it and
 * answers {"accepted": true}. The running copy calls its handler afterwards on the main queue.
 */
#include "platform/app/ApplicationInstance.h"

#include "platform/foundation/JSON.h"
#include "platform/foundation/MainQueue.h"
#include "platform/notifications/NotificationError.h"
#include "platform/notifications/NotificationResponseListener.h"

namespace platform {

JSON ActivationRequest::encode() const {
    // A response takes precedence over a URL when both are set; with neither, the request is a
    // plain activation.
    if (notificationResponse)
        return {{"response", notificationResponse->encode()}};
    if (url)
        return {{"url", url->absoluteString()}};
    return {{"activate", true}};
}

ActivationRequest ActivationRequest::decode(const JSON& message) {
    if (!message.is_object())
        throw DecodingError(DecodingError::Kind::typeMismatch, {}, "Expected an object.");
    if (message.contains("response"))
        return {std::nullopt, NotificationResponse::decode(message["response"], {"response"})};
    if (message.contains("url")) {
        const auto& text = message["url"];
        auto url = text.is_string() ? URL::string(text.get<std::string>()) : std::nullopt;
        if (!url)
            throw DecodingError(DecodingError::Kind::dataCorrupted, {"url"}, "Not an absolute URL.");
        return {url, std::nullopt};
    }
    // Only an explicit true counts; a missing key or any other value falls through to the error.
    if (message.value("activate", JSON()) == true)
        return {};
    throw DecodingError(DecodingError::Kind::keyNotFound, {}, "No value associated with key \"activate\".",
                        "activate");
}

bool ApplicationInstance::handToRunning(const std::string& applicationIdentifier,
                                        const ActivationRequest& request, std::chrono::milliseconds timeout) {
    JSON reply;
    try {
        reply = exchangeLocalMessage(NotificationResponseListener::socketPath(applicationIdentifier),
                                     request.encode(), timeout);
    } catch (const LocalSocketNotListening&) {
        return false;
    }
    if (!reply.is_object() || reply.value("accepted", false) != true)
        throw NotificationError(NotificationError::Code::hostNotAnswering,
                                "the running app refused the request");
    return true;
}

ApplicationInstance::ApplicationInstance(const std::string& applicationIdentifier, Handler handler) {
    auto shared = std::make_shared<Handler>(std::move(handler));
    // The handler is shared so that every copy of this closure and of the queued task calls the
    // same one. A message that fails to decode throws here, before anything is queued.
    auto answer = [shared](const JSON& message) -> JSON {
        auto request = ActivationRequest::decode(message);
        MainQueue::main().async([shared, request] { (*shared)(request); });
        return {{"accepted", true}};
    };
    server_ = std::make_unique<LocalSocketServer>(
        NotificationResponseListener::socketPath(applicationIdentifier), answer, std::chrono::seconds(5));
}

} // namespace platform
