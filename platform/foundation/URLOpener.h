#pragma once

#include "URL.h"

#include <string>
#include <vector>

namespace platform {

// Opens addresses with the desktop's opener: `gio open`, else `xdg-open`, started with
// posix_spawnp from an argument vector, never through a shell. Only schemes the system opens are
// handed on: http, https and mailto, the schemes the caller declares as its own, and schemes with a
// registered handler (`xdg-mime query default x-scheme-handler/NAME`).
//
// The environment variable TALLYFERN_URL_OPENER names another program to start instead, with the
// address as its one argument (tests record what would have been opened).
class URLOpener {
public:
    URLOpener() = default;
    explicit URLOpener(std::vector<std::string> ownSchemes) : ownSchemes_(std::move(ownSchemes)) {}

    bool canOpen(const URL& url) const;
    // Whether the opener started and reported success. Waits for the opener, which hands the
    // address to the application and returns.
    bool open(const URL& url) const;

    // Whether the desktop names a handler for the scheme (xdg-mime).
    static bool hasRegisteredHandler(const std::string& scheme);

    static constexpr const char* overrideVariable = "TALLYFERN_URL_OPENER";

private:
    std::vector<std::string> ownSchemes_;
};

} // namespace platform
