#pragma once

#include "PostedNotification.h"

#include <chrono>
#include <filesystem>

namespace platform {

// The other processes' side: hands a notification to the running poster.
struct NotificationPosterClient {
    // Throws LocalSocketNotListening when no poster runs, NotificationError otherwise.
    static DeliveryRoute post(const PostedNotification& posted,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Where the poster listens. Throws NotificationError (hostNotAnswering) when the runtime folder
    // is not this user's alone.
    static std::filesystem::path socketPath();
};

} // namespace platform
