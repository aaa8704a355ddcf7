#pragma once

#include "JSON.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// A deliverable's bundle: the folder beside its executable that holds Info.json and the asset
// catalogue. The main bundle is the running executable's; tests pick one with setMain.
class Bundle {
public:
    explicit Bundle(std::filesystem::path folder); // reads <folder>/Info.json (missing: empty)

    // Shared ownership: a caller's bundle stays valid when another thread installs a new one.
    static std::shared_ptr<const Bundle> main();
    static void setMain(std::filesystem::path folder);
    // The bundle folder for an executable: <exe>.bundle beside it, else <prefix>/share/<exe name>.
    static std::optional<std::filesystem::path> folderForExecutable(const std::filesystem::path& executable);

    const std::filesystem::path& folder() const { return folder_; }
    // Null when the bundle has no information list.
    const JSON& infoDictionary() const { return info_; }
    std::optional<std::string> bundleIdentifier() const;
    std::optional<std::string> objectForInfoDictionaryKey(const std::string& key) const; // text values only
    // The text value of the key, else the warning sign (U+26A0 U+FE0F), which shows in place of a
    // value that the information list lacks.
    std::string infoDictionaryString(const std::string& key) const;
    std::filesystem::path assetsFolder() const { return folder_ / "Assets"; }
    std::optional<std::filesystem::path> pathForResource(const std::string& name) const;
    // The last of CFBundleIcons / CFBundlePrimaryIcon / CFBundleIconFiles; none when any step is
    // missing or of another type, or the list is empty.
    std::optional<std::string> primaryIconName() const;

    // A setting of the build: the environment variable of that name when set, else the value
    // written into Info.json's "Settings" at build time, else empty.
    std::string setting(const std::string& name) const;

private:
    std::filesystem::path folder_;
    JSON info_;
};

} // namespace platform
