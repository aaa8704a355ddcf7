#include "DesktopAppearance.h"

#include "platform/foundation/MainQueue.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <sdbus-c++/sdbus-c++.h>
#include <string_view>
#include <systemd/sd-bus.h>
#include <utility>

namespace platform {

namespace {

const char* const portalName = "org.freedesktop.portal.Desktop";
const char* const portalPath = "/org/freedesktop/portal/desktop";
const char* const settingsInterface = "org.freedesktop.portal.Settings";

struct Setting {
    const char* space;
    const char* key;
};
constexpr Setting colorSchemeSetting{"org.freedesktop.appearance", "color-scheme"};
constexpr Setting animationsSetting{"org.gnome.desktop.interface", "enable-animations"};

// A setting's value, whatever variants it is wrapped in (the older Read wraps it twice).
struct SettingValue {
    std::optional<std::uint32_t> number;
    std::optional<bool> flag;
};

SettingValue readValue(sdbus::Message& message) {
    std::string type, contents;
    message.peekType(type, contents);
    int depth = 0;
    while (type == "v") {
        message.enterVariant(contents);
        ++depth;
        message.peekType(type, contents);
    }
    SettingValue value;
    if (type == "u") {
        std::uint32_t number = 0;
        message >> number;
        value.number = number;
    } else if (type == "i") {
        std::int32_t number = 0;
        message >> number;
        if (number >= 0)
            value.number = static_cast<std::uint32_t>(number);
    } else if (type == "b") {
        bool flag = false;
        message >> flag;
        value.flag = flag;
    }
    return value;
}

// sdbus-c++ 1.2 leaks its bus object when it cannot connect, so sd-bus, which cleans up after a
// failure, is asked first whether the bus answers.
bool busAnswers(const std::optional<std::string>& address) {
    sd_bus* bus = nullptr;
    bool answers = false;
    if (address) {
        if (sd_bus_new(&bus) < 0)
            return false;
        answers = sd_bus_set_address(bus, address->c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
                  sd_bus_start(bus) >= 0;
    } else {
        answers = sd_bus_open_user(&bus) >= 0;
    }
    sd_bus_flush_close_unref(bus);
    return answers;
}

bool isPortalUnavailable(const sdbus::Error& error) {
    static const std::string_view names[] = {
        "org.freedesktop.DBus.Error.ServiceUnknown",   "org.freedesktop.DBus.Error.NameHasNoOwner",
        "org.freedesktop.DBus.Error.NoReply",          "org.freedesktop.DBus.Error.Timeout",
        "org.freedesktop.DBus.Error.TimedOut",         "org.freedesktop.DBus.Error.UnknownObject",
        "org.freedesktop.DBus.Error.UnknownInterface", "org.freedesktop.DBus.Error.Disconnected",
    };
    for (auto name : names)
        if (error.getName() == name)
            return true;
    return false;
}

} // namespace

std::ostream& operator<<(std::ostream& out, const Appearance& appearance) {
    return out << "Appearance(" << (appearance.colorScheme == ColorScheme::dark ? "dark" : "light")
               << (appearance.reduceMotion ? ", reduce motion" : ", with motion") << ")";
}

struct DesktopAppearance::State {
    std::mutex mutex;
    // As the desktop has them; none until read.
    std::optional<std::uint32_t> colorScheme;
    std::optional<bool> animations;
    std::optional<ColorScheme> schemeOverride;
    std::optional<bool> reduceMotionOverride;
    std::function<void(const Appearance&)> handler;
    bool said = false;

    // Under the lock. The portal: 1 prefers dark, 2 light, 0 says nothing, which is light.
    Appearance appearance() const {
        Appearance result;
        result.colorScheme =
            schemeOverride.value_or(colorScheme == 1u ? ColorScheme::dark : ColorScheme::light);
        result.reduceMotion = reduceMotionOverride.value_or(animations == false);
        return result;
    }

    // One line at most for the whole life of the object, whatever goes wrong.
    void say(const std::string& line) {
        std::lock_guard lock(mutex);
        if (std::exchange(said, true))
            return;
        std::fprintf(stderr, "%s\n", line.c_str());
    }

    // The new appearance when it changed. A value read at start never replaces one a change brought.
    std::optional<Appearance> apply(std::string_view space, std::string_view key, const SettingValue& value,
                                    bool fromChange) {
        std::lock_guard lock(mutex);
        Appearance before = appearance();
        if (space == colorSchemeSetting.space && key == colorSchemeSetting.key && value.number &&
            (fromChange || !colorScheme))
            colorScheme = value.number;
        if (space == animationsSetting.space && key == animationsSetting.key && value.flag &&
            (fromChange || !animations))
            animations = value.flag;
        Appearance after = appearance();
        if (after == before)
            return std::nullopt;
        return after;
    }

    // Each change is announced with the appearance it made, in order.
    static void announce(const std::shared_ptr<State>& state, Appearance appearance) {
        MainQueue::main().async([state, appearance] {
            std::unique_lock lock(state->mutex);
            auto handler = state->handler;
            lock.unlock();
            if (handler)
                handler(appearance);
        });
    }
};

DesktopAppearance::DesktopAppearance(std::optional<std::string> busAddress,
                                     std::chrono::milliseconds callTimeout)
    : callTimeout_(callTimeout), state_(std::make_shared<State>()) {
    if (const char* scheme = std::getenv("TALLYFERN_COLOR_SCHEME"); scheme && *scheme) {
        std::string_view value(scheme);
        if (value == "dark" || value == "light")
            state_->schemeOverride = value == "dark" ? ColorScheme::dark : ColorScheme::light;
        else
            state_->say("TALLYFERN_COLOR_SCHEME is light or dark; \"" + std::string(value) +
                        "\" is ignored.");
    }
    if (const char* reduce = std::getenv("TALLYFERN_REDUCE_MOTION"); reduce && *reduce) {
        std::string_view value(reduce);
        if (value == "0" || value == "1")
            state_->reduceMotionOverride = value == "1";
        else
            state_->say("TALLYFERN_REDUCE_MOTION is 0 or 1; \"" + std::string(value) + "\" is ignored.");
    }
    connect(busAddress);
}

DesktopAppearance::~DesktopAppearance() {
    if (connection_)
        connection_->leaveEventLoop();
    proxy_.reset();
    connection_.reset();
    std::lock_guard lock(state_->mutex);
    state_->handler = {};
}

void DesktopAppearance::connect(const std::optional<std::string>& busAddress) {
    if (!busAnswers(busAddress)) {
        state_->say("No session bus: the desktop's appearance is not followed.");
        return;
    }
    try {
        connection_ = busAddress ? sdbus::createSessionBusConnectionWithAddress(*busAddress)
                                 : sdbus::createSessionBusConnection();
        proxy_ = sdbus::createProxy(*connection_, portalName, portalPath);
        auto state = state_;
        proxy_->registerSignalHandler(settingsInterface, "SettingChanged", [state](sdbus::Signal& signal) {
            // What another program sends is checked, never trusted.
            try {
                std::string space, key;
                signal >> space >> key;
                if (auto changed = state->apply(space, key, readValue(signal), true))
                    State::announce(state, *changed);
            } catch (const sdbus::Error&) {
            }
        });
        proxy_->finishRegistration();
        connection_->enterEventLoopAsync();
    } catch (const sdbus::Error& error) {
        proxy_.reset();
        connection_.reset();
        state_->say("The desktop's appearance is not followed: " + error.getMessage());
        return;
    }
    readSettings();
}

// ReadOne answers the value itself; portals older than it have only Read.
void DesktopAppearance::readSettings() {
    bool hasReadOne = true;
    for (const Setting& setting : {colorSchemeSetting, animationsSetting}) {
        for (;;) {
            try {
                auto call = proxy_->createMethodCall(settingsInterface, hasReadOne ? "ReadOne" : "Read");
                call << std::string(setting.space) << std::string(setting.key);
                auto reply = proxy_->callMethod(call, callTimeout_);
                state_->apply(setting.space, setting.key, readValue(reply), false);
            } catch (const sdbus::Error& error) {
                if (hasReadOne && error.getName() == "org.freedesktop.DBus.Error.UnknownMethod") {
                    hasReadOne = false;
                    continue;
                }
                if (isPortalUnavailable(error)) {
                    state_->say("No desktop portal answers: the desktop's appearance is not followed.");
                    return;
                }
                // Any other answer (a setting this desktop does not have) leaves that setting's default.
            }
            break;
        }
    }
}

Appearance DesktopAppearance::current() const {
    std::lock_guard lock(state_->mutex);
    return state_->appearance();
}

void DesktopAppearance::onChange(std::function<void(const Appearance&)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->handler = std::move(handler);
}

} // namespace platform
