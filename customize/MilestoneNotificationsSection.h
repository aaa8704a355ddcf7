#pragma once

#include "core/YouTubeChannel.h"
#include "platform/ui/Views.h"

#include <functional>
#include <optional>
#include <string>

namespace tallyfern {

// The customise screen's first section: the switch for the channel's milestone notifications,
// with the permission walk when it is turned on and the next milestone in the footer.
struct MilestoneNotificationsSection {
    platform::Binding<YouTubeChannel> channel;
    std::function<void()> onUpdateChannel; // the screen stores the flag and reloads the widgets
    // "Notifications Disabled" is shown; the body puts the host's state here.
    platform::State<bool> notificationDenied = platform::State<bool>(false);

    // "You'll be notified when this channel reaches 1,300 subscribers!", only while enabled.
    std::optional<std::string> footerText() const;
    // The next milestone above the subscriber count, grouped; "0" when the count is no whole number.
    std::string nextMilestoneText() const;

    // What the user's flip of the switch does; the switch never writes the flag itself.
    void toggleChanged(bool isOn) const;
    // On a background task: the system's status, the prompt when nobody asked yet; the outcome is
    // applied on the main queue.
    void requestPermissionAndEnable() const;
    void openSettings() const;

    platform::View body(platform::ViewContext& context) const;

private:
    void setEnabled(bool enabled) const;
    void enable() const;
};

} // namespace tallyfern
