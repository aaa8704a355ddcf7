#pragma once

#include "platform/notifications/NotificationApplication.h"
#include "platform/ui/View.h"

#include <string>

namespace platform {

// The system's permission prompt for notifications, shown as an alert in the app's window. While
// the root that carries it is on screen it is the notification centre's prompt handler: a request
// from any thread shows the alert from the key window's top-most controller, and the button chosen
// answers it. Without it (headless, no window) the centre answers as before. The root must be
// inside `keyWindowRoot`.
View notificationPermissionPrompting(View root);

// The prompt's texts, with the app's display name.
std::string notificationPermissionTitle(const NotificationApplication& application);
inline constexpr const char* notificationPermissionMessage =
    "Notifications may include alerts, sounds, and icon badges. These can be configured in Settings.";

} // namespace platform
