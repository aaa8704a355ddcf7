#pragma once

#include "WidgetDisplay.h"

#include <functional>
#include <memory>

namespace platform {

// Starts the desktop's notification poster for as long as the host keeps what it returns; throws
// when it cannot. The poster lives in a library of its own, linked only by programs that run the
// host, so that the other commands never load the desktop's bus.
using NotificationPosterStarter = std::function<std::shared_ptr<void>()>;

// What a program hands widgetBundleMain to run `host`. A program that links neither the windows nor
// the poster sets `becomeHost` instead: it is called once the arguments of `host` are known to be
// good and before the host starts, replaces the process with one that links them, and throws when
// it cannot. Without `windows`, `host --windows` fails with a message; without
// `startNotificationPoster`, the host posts no notifications and other processes' go to the inbox.
struct WidgetHostSupport {
    std::function<void()> becomeHost;
    WidgetDisplayFactory windows;
    NotificationPosterStarter startNotificationPoster;
};

} // namespace platform
