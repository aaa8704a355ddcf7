#pragma once

#include "platform/app/ReplaceableServices.h"
#include "platform/foundation/URL.h"
#include "platform/ui/View.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The share sheet's stand-in, meant as a sheet's content: it lists the items (file addresses) and
// the desktop's ways to share a file: "Open" in the default program, "Save to Pictures", "Copy
// Path" to the clipboard and "Show in Folder" in the file manager, each for every item.
struct UIActivityViewController {
    std::vector<URL> activityItems;

    View body(ViewContext& context) const;

    // The actions, callable on their own. `open` and `showInFolder` wait for the opener (`gio
    // open`, else `xdg-open`, without a shell) and say whether it succeeded.
    static bool open(const std::filesystem::path& file);
    // Copies the file into the pictures folder under its own name, or "name 2.png", "name 3.png"…
    // when that is taken; never overwrites. The copy's path, or none when it could not be made.
    static std::optional<std::filesystem::path> saveToPictures(const std::filesystem::path& file);
    static void copyPath(const std::filesystem::path& file);
    // Shows the file in the file manager (selected, where the desktop's file manager offers
    // that on the session bus), else opens the folder that holds it.
    static bool showInFolder(const std::filesystem::path& file);

    // XDG_PICTURES_DIR from the user's user-dirs.dirs, else ~/Pictures.
    static std::filesystem::path picturesDirectory();

    // What presenting rests on: `present` hears the items each time a sheet comes on screen
    // (nothing on the desktop; tests record them).
    struct Services {
        std::function<void(const std::vector<URL>& items)> present;
    };
    static Services desktopServices();
    using ServicesGuard = ReplaceableServices<Services>::Guard;
    // For tests: replaces the services until the guard goes.
    [[nodiscard]] static std::unique_ptr<ServicesGuard> setServicesForTesting(Services services);
};

} // namespace platform
