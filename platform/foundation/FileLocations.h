#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

// Where things live, after the XDG base directories. When the variable named by the main
// bundle's "HomeOverrideVariable" is set, every location moves below that one folder
// (data/, cache/, state/, run/, tmp/), which is how tests and demos get a private home.
//
// Every function creates the folder it returns.

// The folder for sockets is not this user's alone: another user could listen in its place.
class UnsafeRuntimeDirectory : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FileLocations {
    // The container shared by the deliverables of one app group.
    static std::filesystem::path appGroupContainer(const std::string& groupIdentifier);
    // The running deliverable's own folders, named by its bundle identifier.
    static std::filesystem::path applicationSupportDirectory();
    static std::filesystem::path cachesDirectory();
    // The deliverable's private temporary folder, named by its bundle identifier: below
    // XDG_RUNTIME_DIR or, without it, the cache home; owned by the user with mode 0700, checked like
    // the runtime directory (throws UnsafeRuntimeDirectory when it is not so).
    static std::filesystem::path temporaryDirectory();
    // State of the stand-in home screen (widget host, notification centre), shared by all apps.
    static std::filesystem::path hostStateDirectory();
    // Sockets of the stand-in home screen: a folder of this user's alone (owned by the user, mode
    // 0700, no link), below XDG_RUNTIME_DIR or, without it, in the temporary directory. It is made
    // so when missing and checked on every call; throws UnsafeRuntimeDirectory when it is not so.
    static std::filesystem::path runtimeDirectory();

    static std::filesystem::path dataHome();
    static std::filesystem::path cacheHome();
    static std::filesystem::path stateHome();
};

} // namespace platform
