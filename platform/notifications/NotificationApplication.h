#pragma once

#include "platform/foundation/Bundle.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The app that a bundle's notifications belong to. An extension has no notifications of its own:
// they belong to its containing app, whose identifier is the extension's up to its last component.
struct NotificationApplication {
    std::string identifier;
    std::string displayName;

    static NotificationApplication of(const Bundle& bundle);
    static NotificationApplication current() { return of(*Bundle::main()); }

    // The executable that handles this app's notification taps: the setting
    // NOTIFICATIONS_APP_EXECUTABLE when given, else the installed app whose bundle lies beside the
    // running executable (<exe>.bundle, or <prefix>/share/<exe>).
    std::optional<std::filesystem::path> executable() const;
};

// Identifiers name sockets and files, so only reverse-domain names are accepted: letters, digits,
// '.', '-' and '_', not starting with '.'.
bool isValidApplicationIdentifier(const std::string& identifier);

} // namespace platform
