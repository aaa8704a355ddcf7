#include "NotificationApplication.h"

#include <cctype>
#include <system_error>

namespace platform {

namespace {

std::filesystem::path runningExecutableFolder() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path.parent_path();
}

struct InstalledApp {
    Bundle bundle;
    std::filesystem::path executable;
};

// Bundles installed beside the running executable, in the two layouts the build and an install use.
std::optional<InstalledApp> findInstalled(const std::string& identifier) {
    auto folder = runningExecutableFolder();
    if (folder.empty())
        return std::nullopt;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        auto name = entry.path().filename().string();
        const std::string suffix = ".bundle";
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        Bundle bundle(entry.path());
        if (bundle.bundleIdentifier() == identifier)
            return InstalledApp{bundle, folder / name.substr(0, name.size() - suffix.size())};
    }
    auto shared = folder.parent_path() / "share";
    for (const auto& entry : std::filesystem::directory_iterator(shared, error)) {
        Bundle bundle(entry.path());
        if (bundle.bundleIdentifier() == identifier)
            return InstalledApp{bundle, folder / entry.path().filename()};
    }
    return std::nullopt;
}

std::string lastComponent(const std::string& identifier) {
    auto dot = identifier.rfind('.');
    return dot == std::string::npos ? identifier : identifier.substr(dot + 1);
}

std::string displayNameOf(const Bundle& bundle) {
    if (auto name = bundle.objectForInfoDictionaryKey("CFBundleDisplayName"))
        return *name;
    return bundle.objectForInfoDictionaryKey("CFBundleName").value_or("");
}

} // namespace

NotificationApplication NotificationApplication::of(const Bundle& bundle) {
    auto identifier = bundle.bundleIdentifier().value_or("unbundled");
    const JSON& info = bundle.infoDictionary();
    bool isExtension = info.is_object() && info.contains("NSExtension");
    if (!isExtension) {
        auto name = displayNameOf(bundle);
        return {identifier, name.empty() ? lastComponent(identifier) : name};
    }
    auto dot = identifier.rfind('.');
    if (dot != std::string::npos && dot > 0)
        identifier = identifier.substr(0, dot);
    std::string name;
    if (auto app = findInstalled(identifier))
        name = displayNameOf(app->bundle);
    return {identifier, name.empty() ? lastComponent(identifier) : name};
}

bool isValidApplicationIdentifier(const std::string& identifier) {
    if (identifier.empty() || identifier.size() > 200 || identifier.front() == '.')
        return false;
    for (unsigned char c : identifier)
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_')
            return false;
    return true;
}

std::optional<std::filesystem::path> NotificationApplication::executable() const {
    auto configured = Bundle::main()->setting("NOTIFICATIONS_APP_EXECUTABLE");
    if (!configured.empty())
        return std::filesystem::path(configured);
    auto app = findInstalled(identifier);
    std::error_code error;
    if (app && std::filesystem::is_regular_file(app->executable, error))
        return app->executable;
    return std::nullopt;
}

} // namespace platform
