#pragma once

#include "NotificationRequest.h"
#include "NotificationResponseDispatcher.h"
#include "SharedStateFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DeliveredNotification {
    std::string applicationIdentifier;
    UserNotification notification;

    JSON encode() const;
    static DeliveredNotification decode(const JSON& value, const std::vector<std::string>& codingPath = {});
    bool operator==(const DeliveredNotification&) const = default;
};

// Delivered notifications kept in the host state, for when no notification server shows them.
// They stay until they are opened; opening one is the same as tapping it.
class NotificationInbox {
public:
    // The inbox in the host state folder.
    NotificationInbox();
    explicit NotificationInbox(std::filesystem::path file);

    // Keeps a notification, after the others; one of the same app and identifier is replaced.
    // Throws NotificationError (storageFailed).
    void add(const std::string& applicationIdentifier, const UserNotification& notification) const;
    // Oldest first; every app's when none is named. Unreadable entries are left out.
    std::vector<DeliveredNotification>
    deliveredNotifications(const std::optional<std::string>& applicationIdentifier = {}) const;
    // Removes and returns the entry; none when there is no such entry.
    std::optional<DeliveredNotification>
    remove(const std::string& identifier, const std::optional<std::string>& applicationIdentifier = {}) const;
    // Taps a delivered notification: hands its response to its app and removes it. The entry
    // stays when the hand-over fails. Throws NotificationError: invalidRequest when there is no such
    // entry, else the dispatcher's errors.
    NotificationResponseDispatcher::Route open(const std::string& identifier,
                                               const std::optional<std::string>& applicationIdentifier = {},
                                               const NotificationResponseDispatcher& dispatcher = {}) const;

private:
    SharedStateFile file_;
};

} // namespace platform
