#include "Bundle.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace {

// Never destroyed: background work, such as a usage-event flush, may still read the bundle while
// the process exits.
std::mutex& mainMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::shared_ptr<const Bundle>& mainBundle() {
    static auto* bundle = new std::shared_ptr<const Bundle>;
    return *bundle;
}

std::filesystem::path runningExecutable() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

} // namespace

Bundle::Bundle(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::ifstream in(folder_ / "Info.json", std::ios::binary);
    if (!in)
        return;
    std::stringstream text;
    text << in.rdbuf();
    try {
        info_ = parseJSON(text.str());
    } catch (const DecodingError&) {
        info_ = nullptr;
    }
}

std::optional<std::filesystem::path> Bundle::folderForExecutable(const std::filesystem::path& executable) {
    std::error_code error;
    auto beside = executable.parent_path() / (executable.filename().string() + ".bundle");
    if (std::filesystem::is_directory(beside, error))
        return beside;
    auto installed = executable.parent_path().parent_path() / "share" / executable.filename();
    if (std::filesystem::is_directory(installed, error))
        return installed;
    return std::nullopt;
}

std::shared_ptr<const Bundle> Bundle::main() {
    std::lock_guard lock(mainMutex());
    auto& bundle = mainBundle();
    if (!bundle) {
        auto exe = runningExecutable();
        bundle = std::make_shared<const Bundle>(folderForExecutable(exe).value_or(exe.parent_path()));
    }
    return bundle;
}

void Bundle::setMain(std::filesystem::path folder) {
    std::shared_ptr<const Bundle> replacement = std::make_shared<const Bundle>(std::move(folder));
    std::lock_guard lock(mainMutex());
    mainBundle().swap(replacement);
}

std::optional<std::string> Bundle::bundleIdentifier() const {
    return objectForInfoDictionaryKey("CFBundleIdentifier");
}

std::optional<std::string> Bundle::objectForInfoDictionaryKey(const std::string& key) const {
    if (!info_.is_object())
        return std::nullopt;
    auto it = info_.find(key);
    if (it == info_.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::string Bundle::infoDictionaryString(const std::string& key) const {
    return objectForInfoDictionaryKey(key).value_or("\u26A0\uFE0F");
}

std::optional<std::filesystem::path> Bundle::pathForResource(const std::string& name) const {
    for (const auto& candidate : {folder_ / name, assetsFolder() / name}) {
        std::error_code error;
        if (std::filesystem::exists(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

std::string Bundle::setting(const std::string& name) const {
    if (const char* value = std::getenv(name.c_str()))
        return value;
    if (info_.is_object()) {
        auto settings = info_.find("Settings");
        if (settings != info_.end() && settings->is_object()) {
            auto it = settings->find(name);
            if (it != settings->end() && it->is_string())
                return it->get<std::string>();
        }
    }
    return {};
}

std::optional<std::string> Bundle::primaryIconName() const {
    const JSON* level = &info_;
    for (const char* key : {"CFBundleIcons", "CFBundlePrimaryIcon"}) {
        if (!level->is_object())
            return std::nullopt;
        auto it = level->find(key);
        if (it == level->end())
            return std::nullopt;
        level = &*it;
    }
    if (!level->is_object())
        return std::nullopt;
    auto files = level->find("CFBundleIconFiles");
    if (files == level->end() || !files->is_array() || files->empty() || !files->back().is_string())
        return std::nullopt;
    return files->back().get<std::string>();
}

} // namespace platform
