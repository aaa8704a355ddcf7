#pragma once

#include "WidgetDisplay.h"
#include "WidgetHost.h"
#include "WidgetHostSupport.h"

#include <functional>
#include <optional>
#include <ostream>

namespace platform {

// Runs a widget host as the one long-lived host process of the user: holds the host lock, serves
// reload requests on WidgetCenter's socket, applies the pending ones at start, posts the desktop
// notifications of every process, and runs rounds as they fall due until SIGINT or SIGTERM.
class WidgetHostProcess {
public:
    struct Options {
        bool once = false; // one round for every widget, then stop
        std::function<void(const std::string& message)> report = {};
        // With a display, its window loop runs on the calling thread and the rounds on another;
        // the host's `shown` and `removed` should feed it. Its clicks go to the host.
        WidgetDisplay* display = nullptr;
        // Without it this host posts no notifications.
        NotificationPosterStarter startNotificationPoster = {};
    };

    // The lock file; whoever holds it is the user's host.
    static std::filesystem::path lockPath();

    // 0 when it ended normally, 1 when another host runs or it cannot listen.
    static int run(WidgetHost& host, const Options& options);
};

} // namespace platform
