#pragma once

#include "Authorization.h"
#include "NotificationRequest.h"
#include "PostedNotification.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

struct NotificationApplication;

// The app's answers to its notifications. Both run on the main queue.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    // A notification of this app is added while the app runs; the options say how it is shown.
    virtual void willPresent(const UserNotification& notification,
                             std::function<void(PresentationOptions)> completionHandler) = 0;
    // The user tapped one of the app's notifications.
    virtual void didReceive(const NotificationResponse& response,
                            std::function<void()> completionHandler) = 0;
};

// The process's notification centre: permission, immediate notifications, and the delegate that
// hears of taps. Permission belongs to the app (an extension shares its app's) and lives in the host
// state. Notifications go to the poster of this process when it runs one, else to the running
// host's poster, else to the inbox.
//
// The operations that wait (requestAuthorization, add) are meant for background tasks, as every
// asynchronous operation of the system is.
class UserNotificationCenter {
public:
    // Asks the user for permission; the view layer answers later, through answer. Dropping answer
    // without calling it counts as a dismissed prompt: no permission, and the status stays
    // undetermined.
    using PromptHandler =
        std::function<void(const NotificationApplication& application, AuthorizationOptions options,
                           std::function<void(bool granted)> answer)>;

    static UserNotificationCenter& current();
    UserNotificationCenter() = default;
    UserNotificationCenter(const UserNotificationCenter&) = delete;
    UserNotificationCenter& operator=(const UserNotificationCenter&) = delete;

    // An unreadable permission store reads as not determined.
    NotificationSettings notificationSettings() const;
    // Whether notifications are allowed. When the user has not been asked yet, the prompt handler
    // asks; without one the setting NOTIFICATIONS_AUTHORIZATION ("allow" or "deny") answers; without
    // that nobody can, and the answer is no. Throws NotificationError (storageFailed) when the answer
    // cannot be kept.
    bool requestAuthorization(AuthorizationOptions options);
    // What the user sets in the system's settings, outside any prompt.
    void setAuthorizationStatus(AuthorizationStatus status);
    void setPromptHandler(PromptHandler handler);

    // Delivers a notification at once. With a delegate, it is first asked on the main queue how to
    // present the notification (for at most five seconds; then as banner, list and sound), and
    // nothing is shown when it chooses none of banner, alert and list. Throws NotificationError:
    // notificationsNotAllowed, invalidRequest for an empty identifier, and delivery failures.
    void add(const NotificationRequest& request);

    // Held weakly, like every delegate. Responses that arrived before there was one are handed to it.
    void setDelegate(const std::shared_ptr<UserNotificationCenterDelegate>& delegate);
    std::shared_ptr<UserNotificationCenterDelegate> delegate() const;

    // A response for this app (from the response listener or a launch argument); on the main queue.
    // A listener hands its responses to the centre later, so the centre must outlive it.
    void deliverResponse(const NotificationResponse& response);

    // Set by a poster that runs in this process.
    void attachPoster(const std::weak_ptr<InProcessPoster>& poster);

private:
    std::optional<bool> askUser(const NotificationApplication& application, AuthorizationOptions options);
    PresentationOptions presentationOptions(const UserNotification& notification);

    mutable std::mutex mutex_;
    PromptHandler promptHandler_;
    std::weak_ptr<UserNotificationCenterDelegate> delegate_;
    std::weak_ptr<InProcessPoster> poster_;
    std::vector<NotificationResponse> pendingResponses_;
};

} // namespace platform
