#pragma once

#include "NotificationRequest.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Hands a notification response to the app it belongs to: the running app is woken over its
// response socket; when it does not run, its executable is started with the response as a launch
// argument.
class NotificationResponseDispatcher {
public:
    enum class Route { woken, launched };

    NotificationResponseDispatcher() : NotificationResponseDispatcher(std::chrono::seconds(5)) {}
    // The executable, when given, is started instead of the one the app's settings name.
    explicit NotificationResponseDispatcher(std::chrono::milliseconds timeout,
                                            std::optional<std::filesystem::path> executable = {});

    // Throws NotificationError: hostNotAnswering when the running app does not take it,
    // applicationNotFound when there is no executable to start, launchFailed when it cannot start.
    Route dispatch(const std::string& applicationIdentifier, const NotificationResponse& response) const;

private:
    std::chrono::milliseconds timeout_;
    std::optional<std::filesystem::path> executable_;
};

} // namespace platform
