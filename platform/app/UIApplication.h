#pragma once

#include "platform/foundation/URL.h"

#include <functional>
#include <memory>

namespace platform {

// The application's address services: whether an address can be opened and opening it, with the
// desktop's opener (`gio open`, else `xdg-open`), started without a shell.
class UIApplication {
public:
    // The system's address of this app's page in the settings.
    static constexpr const char* openSettingsURLString = "app-settings:";

    static UIApplication& shared();

    // True for http, https and mailto when an opener exists; for another scheme when the desktop
    // names a handler for it. Only as good as the desktop's registrations.
    bool canOpenURL(const URL& url) const;
    // Hands the address to the opener; `completion`, when given, learns whether it started.
    void open(const URL& url, std::function<void(bool)> completion = {}) const;
};

} // namespace platform
