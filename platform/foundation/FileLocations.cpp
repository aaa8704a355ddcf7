#include "FileLocations.h"

#include "Bundle.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const char* hostFolderName = "homescreen";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::filesystem::path overrideHome() {
    auto variable = Bundle::main()->objectForInfoDictionaryKey("HomeOverrideVariable");
    if (!variable)
        return {};
    return environment(variable->c_str());
}

std::filesystem::path userHome() {
    auto home = environment("HOME");
    return home.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(home);
}

std::filesystem::path base(const char* xdgVariable, const char* overrideName, const char* fallback) {
    auto home = overrideHome();
    if (!home.empty())
        return home / overrideName;
    auto xdg = environment(xdgVariable);
    if (!xdg.empty() && std::filesystem::path(xdg).is_absolute())
        return xdg;
    return userHome() / fallback;
}

std::filesystem::path made(std::filesystem::path path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return path;
}

std::string octal(mode_t mode) {
    std::ostringstream text;
    text << std::oct << (mode & 07777);
    return text.str();
}

// Made with mode 0700 when missing; an existing folder is used only when it is already private,
// never tightened or taken over, since someone else may have made it in a shared place.
std::filesystem::path privateFolder(const std::filesystem::path& path,
                                    const std::string& what = "runtime folder") {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw UnsafeRuntimeDirectory("cannot make the " + what + " " + path.string() + ": " +
                                     std::strerror(errno));
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        throw UnsafeRuntimeDirectory("cannot inspect the " + what + " " + path.string() + ": " +
                                     std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        throw UnsafeRuntimeDirectory("the " + what + " " + path.string() + " is not a folder");
    if (info.st_uid != ::geteuid())
        throw UnsafeRuntimeDirectory("the " + what + " " + path.string() + " belongs to another user");
    if ((info.st_mode & 0077) != 0)
        throw UnsafeRuntimeDirectory("the " + what + " " + path.string() + " is open to other users (mode " +
                                     octal(info.st_mode) + ", needs 700)");
    return path;
}

std::string deliverableName() {
    return Bundle::main()->bundleIdentifier().value_or("unbundled");
}

} // namespace

std::filesystem::path FileLocations::dataHome() {
    return base("XDG_DATA_HOME", "data", ".local/share");
}
std::filesystem::path FileLocations::cacheHome() {
    return base("XDG_CACHE_HOME", "cache", ".cache");
}
std::filesystem::path FileLocations::stateHome() {
    return base("XDG_STATE_HOME", "state", ".local/state");
}

std::filesystem::path FileLocations::appGroupContainer(const std::string& groupIdentifier) {
    return made(dataHome() / "AppGroups" / groupIdentifier);
}

std::filesystem::path FileLocations::applicationSupportDirectory() {
    return made(dataHome() / deliverableName());
}

std::filesystem::path FileLocations::cachesDirectory() {
    return made(cacheHome() / deliverableName());
}

std::filesystem::path FileLocations::temporaryDirectory() {
    // The app's own private folder: files written here (share pictures) are for this user alone.
    const std::string what = "temporary folder";
    auto home = overrideHome();
    if (!home.empty())
        return privateFolder(home / "tmp" / deliverableName(), what);
    auto runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && std::filesystem::path(runtime).is_absolute())
        return privateFolder(std::filesystem::path(runtime) / deliverableName(), what);
    return privateFolder(cacheHome() / "tmp" / deliverableName(), what);
}

std::filesystem::path FileLocations::hostStateDirectory() {
    return made(stateHome() / hostFolderName);
}

std::filesystem::path FileLocations::runtimeDirectory() {
    auto home = overrideHome();
    if (!home.empty())
        return privateFolder(home / "run" / hostFolderName);
    auto runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && std::filesystem::path(runtime).is_absolute())
        return privateFolder(std::filesystem::path(runtime) / hostFolderName);
    return privateFolder(std::filesystem::temp_directory_path() /
                         (std::string(hostFolderName) + "-" + std::to_string(::geteuid())));
}

} // namespace platform
