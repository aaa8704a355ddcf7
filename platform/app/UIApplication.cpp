#include "platform/app/UIApplication.h"

#include "platform/app/UIWindow.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Subprocess.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/URLOpener.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

bool isSettingsAddress(const URL& url) {
    return url.absoluteString() == UIApplication::openSettingsURLString;
}

bool hasOpener() {
    const char* override = std::getenv(URLOpener::overrideVariable);
    return (override != nullptr && *override != '\0') || isProgramOnPath("gio") ||
           isProgramOnPath("xdg-open");
}

bool schemeIsOneOf(const URL& url, std::initializer_list<std::string_view> schemes) {
    std::string scheme = url.scheme();
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

bool desktopCanOpen(const URL& url) {
    if (isSettingsAddress(url))
        return notificationSettingsCommand().has_value();
    if (schemeIsOneOf(url, {"http", "https", "mailto"}))
        return hasOpener();
    return URLOpener().canOpen(url);
}

bool openWithDesktop(const URL& url) {
    if (isSettingsAddress(url)) {
        auto command = notificationSettingsCommand();
        // The settings program runs until the user closes it; it counts as opened once it started.
        return command && runSubprocess(*command).started;
    }
    return desktopCanOpen(url) && URLOpener().open(url);
}

// Whether the colon-separated XDG_CURRENT_DESKTOP names `desktop` (case aside).
bool currentDesktopIs(std::string_view desktop) {
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    if (value == nullptr)
        return false;
    std::string_view names = value;
    while (!names.empty()) {
        auto end = names.find(':');
        auto name = names.substr(0, end);
        if (name.size() == desktop.size() &&
            std::equal(name.begin(), name.end(), desktop.begin(),
                       [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; }))
            return true;
        if (end == std::string_view::npos)
            break;
        names.remove_prefix(end + 1);
    }
    return false;
}

void desktopOpen(const URL& url, std::function<void(bool)> done) {
    // Openers wait for the program they start; the caller must not.
    Task::detached([url, done = std::move(done)] { done(openWithDesktop(url)); });
}

} // namespace

std::optional<std::vector<std::string>> notificationSettingsCommand() {
    if (currentDesktopIs("GNOME") && isProgramOnPath("gnome-control-center"))
        return std::vector<std::string>{"gnome-control-center", "notifications"};
    if (currentDesktopIs("KDE") && isProgramOnPath("systemsettings"))
        return std::vector<std::string>{"systemsettings", "kcm_notifications"};
    return std::nullopt;
}

UIApplication& UIApplication::shared() {
    static UIApplication application;
    return application;
}

UIApplication::URLServices UIApplication::desktopServices() {
    return {desktopCanOpen, desktopOpen};
}

std::unique_ptr<UIApplication::ServicesGuard> UIApplication::setServicesForTesting(URLServices services) {
    return services_.replaceForTesting(std::move(services));
}

bool UIApplication::canOpenURL(const URL& url) const {
    return services_.current().canOpen(url);
}

void UIApplication::open(const URL& url, std::function<void(bool)> completion) const {
    services_.current().open(url, [completion = std::move(completion)](bool started) {
        if (completion)
            MainQueue::main().async([completion, started] { completion(started); });
    });
}

std::vector<std::shared_ptr<UIScene>> UIApplication::connectedScenes() const {
    std::lock_guard lock(mutex_);
    std::erase_if(scenes_, [](const auto& scene) { return scene.expired(); });
    std::vector<std::shared_ptr<UIScene>> scenes;
    for (const auto& scene : scenes_)
        if (auto live = scene.lock())
            scenes.push_back(std::move(live));
    return scenes;
}

void UIApplication::connect(const std::shared_ptr<UIScene>& scene) {
    std::lock_guard lock(mutex_);
    for (const auto& known : scenes_)
        if (known.lock() == scene)
            return;
    scenes_.push_back(scene);
}

} // namespace platform
