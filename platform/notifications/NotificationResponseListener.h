#pragma once

#include "LocalSocket.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class UserNotificationCenter;

// The app's end of notification taps while it runs: listens on the app's response socket in the
// runtime folder and hands every response to the centre's delegate on the main queue.
class NotificationResponseListener {
public:
    // Throws NotificationError (hostNotAnswering) when another instance of the app already listens.
    explicit NotificationResponseListener(UserNotificationCenter& center);
    NotificationResponseListener(UserNotificationCenter& center, const std::string& applicationIdentifier);

    // Throws NotificationError (hostNotAnswering) when the runtime folder is not this user's alone.
    static std::filesystem::path socketPath(const std::string& applicationIdentifier);

private:
    std::unique_ptr<LocalSocketServer> server_;
};

} // namespace platform
