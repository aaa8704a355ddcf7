#pragma once

#include "platform/ui/geometry/Color.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace sdbus {
class IConnection;
class IProxy;
} // namespace sdbus

namespace platform {

struct Appearance {
    ColorScheme colorScheme = ColorScheme::light;
    bool reduceMotion = false;
    bool operator==(const Appearance&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Appearance& appearance);

// Dark or light and Reduce Motion as the desktop has them, read from the desktop portal's settings
// over the session bus and followed while the desktop changes them: the colour scheme preference
// (dark, light, or none, which is light) and whether the desktop animates (not animating reduces
// motion). TALLYFERN_COLOR_SCHEME=light|dark and TALLYFERN_REDUCE_MOTION=0|1 win over the desktop.
// Without a bus or a portal the defaults hold (light, with motion), said in one line on stderr.
class DesktopAppearance {
public:
    // The session bus, or the bus at that address; each call to the portal waits at most callTimeout.
    explicit DesktopAppearance(std::optional<std::string> busAddress = std::nullopt,
                               std::chrono::milliseconds callTimeout = std::chrono::milliseconds(1000));
    ~DesktopAppearance();
    DesktopAppearance(const DesktopAppearance&) = delete;
    DesktopAppearance& operator=(const DesktopAppearance&) = delete;

    // Any thread.
    Appearance current() const;
    // Called on the main queue with the new appearance each time it changes.
    void onChange(std::function<void(const Appearance&)> handler);

private:
    struct State;
    void connect(const std::optional<std::string>& busAddress);
    void readSettings();

    std::chrono::milliseconds callTimeout_;
    std::shared_ptr<State> state_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IProxy> proxy_;
};

} // namespace platform
