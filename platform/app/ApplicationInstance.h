#pragma once

#include "platform/foundation/URL.h"
#include "platform/notifications/LocalSocket.h"
#include "platform/notifications/NotificationRequest.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// What a later start of the app asks of the one that runs: come forward, and open a link or answer
// a notification tap when it carries one.
struct ActivationRequest {
    std::optional<URL> url;
    std::optional<NotificationResponse> notificationResponse;

    // {"activate": true}, {"url": "..."} or {"response": {...}} (as the notification host sends).
    JSON encode() const;
    // Throws DecodingError for anything else.
    static ActivationRequest decode(const JSON& message);
    bool operator==(const ActivationRequest&) const = default;
};

// One app process per user: the running one listens on the app's socket in the private runtime
// folder (the socket the notification host wakes it on), and a later start hands its request over
// and ends. Only processes of the same user can reach it.
class ApplicationInstance {
public:
    using Handler = std::function<void(const ActivationRequest&)>;

    // Hands the request to the running app. False when none runs; throws NotificationError
    // (hostNotAnswering) when one runs but does not take it in time.
    static bool handToRunning(const std::string& applicationIdentifier, const ActivationRequest& request,
                              std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Becomes the running app: every request that arrives goes to `handler` on the main queue.
    // Throws NotificationError (hostNotAnswering) when another process already is.
    ApplicationInstance(const std::string& applicationIdentifier, Handler handler);

private:
    std::unique_ptr<LocalSocketServer> server_;
};

} // namespace platform
