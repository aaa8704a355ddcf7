#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/JSON.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct NotificationSound {
    std::string name;
    static NotificationSound defaultSound() { return {"default"}; }
    bool operator==(const NotificationSound&) const = default;
};

// What a notification shows and carries back when it is tapped.
struct NotificationContent {
    std::string title;
    std::string body;
    std::optional<NotificationSound> sound;
    JSON userInfo = JSON::object();

    JSON encode() const;
    // Throws DecodingError.
    static NotificationContent decode(const JSON& value, const std::vector<std::string>& codingPath = {});
    bool operator==(const NotificationContent&) const = default;
};

// A notification to deliver at once. A later request with the same identifier replaces it.
struct NotificationRequest {
    std::string identifier;
    NotificationContent content;

    JSON encode() const;
    static NotificationRequest decode(const JSON& value, const std::vector<std::string>& codingPath = {});
    bool operator==(const NotificationRequest&) const = default;
};

// A delivered notification.
struct UserNotification {
    Date date;
    NotificationRequest request;

    JSON encode() const;
    static UserNotification decode(const JSON& value, const std::vector<std::string>& codingPath = {});
    bool operator==(const UserNotification&) const = default;
};

// The user's answer to a notification, handed to the app that posted it.
struct NotificationResponse {
    // The action of tapping the notification itself.
    static constexpr const char* defaultActionIdentifier = "default";
    // The launch argument that carries a response to an app started by a tap.
    static constexpr const char* launchArgument = "--notification-response";

    std::string actionIdentifier = defaultActionIdentifier;
    UserNotification notification;

    JSON encode() const;
    static NotificationResponse decode(const JSON& value, const std::vector<std::string>& codingPath = {});
    // The response in an app's arguments ("--notification-response <json>"); none when absent or
    // unreadable.
    static std::optional<NotificationResponse> fromLaunchArguments(const std::vector<std::string>& arguments);
    bool operator==(const NotificationResponse&) const = default;
};

// How a notification that arrives while the app is in the foreground is shown.
struct PresentationOptions {
    unsigned rawValue = 0;

    static const PresentationOptions badge, sound, alert, list, banner;

    constexpr PresentationOptions operator|(PresentationOptions other) const {
        return {rawValue | other.rawValue};
    }
    constexpr bool contains(PresentationOptions other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr bool isEmpty() const { return rawValue == 0; }
    bool operator==(const PresentationOptions&) const = default;
};

inline constexpr PresentationOptions PresentationOptions::badge{1u << 0};
inline constexpr PresentationOptions PresentationOptions::sound{1u << 1};
inline constexpr PresentationOptions PresentationOptions::alert{1u << 2};
inline constexpr PresentationOptions PresentationOptions::list{1u << 3};
inline constexpr PresentationOptions PresentationOptions::banner{1u << 4};

} // namespace platform
