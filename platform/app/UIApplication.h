#pragma once

#include "platform/app/ReplaceableServices.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class UIScene;

// The application's address services: whether an address can be opened and opening it, with the
// desktop's opener (`gio open`, else `xdg-open`), started without a shell; and its connected
// scenes, whose key window's presentation chain shows alerts and composers.
class UIApplication {
public:
    // The system's address of this app's page in the settings: here, the desktop's notification
    // settings where they are known.
    static constexpr const char* openSettingsURLString = "app-settings:";

    static UIApplication& shared();

    // True for http, https and mailto when an opener exists; for another scheme when the desktop
    // names a handler for it. Only as good as the desktop's registrations.
    bool canOpenURL(const URL& url) const;
    // Hands the address to the opener (on a background thread, as it waits for the program);
    // `completion`, when given, learns on
    // the main queue whether it started.
    void open(const URL& url, std::function<void(bool)> completion = {}) const;

    // What opening rests on, called on the caller's thread: `open` reports, from any thread,
    // whether the address was handed on.
    struct URLServices {
        std::function<bool(const URL&)> canOpen;
        std::function<void(const URL&, std::function<void(bool)> done)> open;
    };
    // The desktop's: the opener, xdg-mime, and the desktop's settings program.
    static URLServices desktopServices();
    using ServicesGuard = ReplaceableServices<URLServices>::Guard;
    // For tests: replaces the services until the guard goes.
    [[nodiscard]] std::unique_ptr<ServicesGuard> setServicesForTesting(URLServices services);

    // The scenes of the hosted roots on screen, oldest first (see `keyWindowRoot`).
    std::vector<std::shared_ptr<UIScene>> connectedScenes() const;
    // Held weakly: a scene leaves when its root's view goes. Connecting one twice keeps one.
    void connect(const std::shared_ptr<UIScene>& scene);

private:
    ReplaceableServices<URLServices> services_{desktopServices};
    mutable std::mutex mutex_; // guards scenes_
    mutable std::vector<std::weak_ptr<UIScene>> scenes_;
};

// The desktop's notification settings, as a program and its arguments: GNOME's and KDE's, when
// XDG_CURRENT_DESKTOP names that desktop and its program is on PATH; none elsewhere.
std::optional<std::vector<std::string>> notificationSettingsCommand();

} // namespace platform
