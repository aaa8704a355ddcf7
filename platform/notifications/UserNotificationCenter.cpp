/*
 * Implements the process's notification centre. Permission is read from and written to the
 * authorization store under the current application's identifier. add routes a notification in
 * this order: to the inbox in inbox mode, else to an attached in-process poster, else to the host
 * through the poster client. Operations that wait share a one-shot Answer with a callback, and an
 * AnswerGuard inside that callback gives "no answer" once every copy of the callback is gone, so
 * dropping the callback releases the waiter. One mutex guards the prompt handler, delegate, poster
 * and pending responses, and it is released before any of them is called.
 */
#include "UserNotificationCenter.h"

#include "LocalSocket.h"
#include "NotificationApplication.h"
#include "NotificationError.h"
#include "NotificationInbox.h"
#include "NotificationPosterClient.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/MainQueue.h"

#include <condition_variable>

namespace platform {

namespace {

using Code = NotificationError::Code;

// Used when there is no delegate, when the delegate takes longer than the timeout, or when it
// drops its completion without calling it.
const PresentationOptions defaultPresentation =
    PresentationOptions::banner | PresentationOptions::list | PresentationOptions::sound;

// A bound on how long add waits for the delegate, so a busy main queue cannot hang it.
constexpr auto presentationTimeout = std::chrono::seconds(5);

// Any other status, notDetermined and denied included, makes add throw and makes a decided
// requestAuthorization return false.
bool allowsNotifications(AuthorizationStatus status) {
    return status == AuthorizationStatus::authorized || status == AuthorizationStatus::provisional ||
           status == AuthorizationStatus::ephemeral;
}

// One answer, given at most once, waited for by one caller.
template <class T> class Answer {
public:
    void give(std::optional<T> value) {
        {
            std::lock_guard lock(mutex_);
            // The first give wins. A second call of a completion, or the guard's nullopt after a
            // real answer, is ignored.
            if (given_)
                return;
            given_ = true;
            value_ = std::move(value);
        }
        changed_.notify_all();
    }
    std::optional<T> wait() {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wake-ups and a give that happened before wait was entered.
        changed_.wait(lock, [this] { return given_; });
        return value_;
    }
    template <class Duration> std::optional<T> wait(Duration timeout) {
        std::unique_lock lock(mutex_);
        // On timeout given_ is still false and value_ is empty, so the caller gets nullopt; a
        // later give still stores its value, but nobody reads it.
        changed_.wait_for(lock, timeout, [this] { return given_; });
        return value_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool given_ = false;
    std::optional<T> value_;
};

// Gives "no answer" once the last copy of the answering function is gone.
template <class T> struct AnswerGuard {
    explicit AnswerGuard(std::shared_ptr<Answer<T>> answer) : answer(std::move(answer)) {}
    // Runs when the last shared_ptr copy held by the callback dies; if the callback already
    // answered, this nullopt is ignored by give.
    ~AnswerGuard() { answer->give(std::nullopt); }
    AnswerGuard(const AnswerGuard&) = delete;
    AnswerGuard& operator=(const AnswerGuard&) = delete;

    std::shared_ptr<Answer<T>> answer;
};

} // namespace

UserNotificationCenter& UserNotificationCenter::current() {
    // Allocated on the first call and never deleted, so the reference stays valid until the
    // process ends; C++ makes this initialisation thread-safe.
    static auto* center = new UserNotificationCenter();
    return *center;
}

NotificationSettings UserNotificationCenter::notificationSettings() const {
    return {AuthorizationStore().status(NotificationApplication::current().identifier)};
}

bool UserNotificationCenter::requestAuthorization(AuthorizationOptions options) {
    auto application = NotificationApplication::current();
    AuthorizationStore store;
    auto status = store.status(application.identifier);
    // Once any status other than notDetermined is stored, whether from a prompt or from
    // setAuthorizationStatus, the user is not asked again.
    if (status != AuthorizationStatus::notDetermined)
        return allowsNotifications(status);
    auto granted = askUser(application, options);
    // No answer leaves the stored status notDetermined, so a later call asks again.
    if (!granted)
        return false;
    store.setStatus(application.identifier,
                    *granted ? AuthorizationStatus::authorized : AuthorizationStatus::denied);
    return *granted;
}

std::optional<bool> UserNotificationCenter::askUser(const NotificationApplication& application,
                                                    AuthorizationOptions options) {
    PromptHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock and called outside it, so the handler may call back into the
        // centre without deadlocking on the non-recursive mutex.
        handler = promptHandler_;
    }
    if (!handler) {
        // The setting is not stored by itself; requestAuthorization stores the resulting
        // authorized or denied status just as it would a user's answer.
        auto setting = Bundle::main()->setting("NOTIFICATIONS_AUTHORIZATION");
        if (setting == "allow")
            return true;
        if (setting == "deny")
            return false;
        return std::nullopt;
    }
    auto answer = std::make_shared<Answer<bool>>();
    {
        // The local shared_ptr dies at the closing brace, leaving only the handler's copies; if
        // the handler drops them all, even before returning, the guard gives nullopt.
        auto guard = std::make_shared<AnswerGuard<bool>>(answer);
        handler(application, options, [guard](bool granted) { guard->answer->give(granted); });
    }
    // There is no timeout: this blocks for as long as the handler keeps answer without calling it.
    return answer->wait();
}

void UserNotificationCenter::setAuthorizationStatus(AuthorizationStatus status) {
    AuthorizationStore().setStatus(NotificationApplication::current().identifier, status);
}

void UserNotificationCenter::setPromptHandler(PromptHandler handler) {
    std::lock_guard lock(mutex_);
    promptHandler_ = std::move(handler);
}

void UserNotificationCenter::add(const NotificationRequest& request) {
    if (request.identifier.empty())
        throw NotificationError(Code::invalidRequest, "empty identifier");
    auto application = NotificationApplication::current();
    if (!allowsNotifications(AuthorizationStore().status(application.identifier)))
        throw NotificationError(Code::notificationsNotAllowed);

    UserNotification notification{Date::now(), request};
    auto options = presentationOptions(notification);
    // For example, a delegate that chooses only sound gets nothing posted and no error.
    if (!options.contains(PresentationOptions::banner) && !options.contains(PresentationOptions::alert) &&
        !options.contains(PresentationOptions::list))
        return;
    PostedNotification posted{application.identifier, application.displayName, notification,
                              options.contains(PresentationOptions::sound)};

    auto mode = deliveryModeSetting();
    if (mode == DeliveryMode::inbox) {
        NotificationInbox().add(posted.applicationIdentifier, notification);
        return;
    }
    std::shared_ptr<InProcessPoster> poster;
    {
        std::lock_guard lock(mutex_);
        // The poster is held weakly, so a poster that has been destroyed falls through to the
        // client.
        poster = poster_.lock();
    }
    if (poster) {
        poster->post(posted);
        return;
    }
    try {
        // Only a socket with no listener is caught; other failures propagate. Desktop mode turns
        // this into hostNotAnswering, and the other modes fall back to the inbox.
        NotificationPosterClient::post(posted);
    } catch (const LocalSocketNotListening&) {
        if (mode == DeliveryMode::desktop)
            throw NotificationError(Code::hostNotAnswering, "no notification host is running");
        NotificationInbox().add(posted.applicationIdentifier, notification);
    }
}

PresentationOptions UserNotificationCenter::presentationOptions(const UserNotification& notification) {
    auto current = delegate();
    if (!current)
        return defaultPresentation;
    auto answer = std::make_shared<Answer<PresentationOptions>>();
    auto completion = [guard = std::make_shared<AnswerGuard<PresentationOptions>>(answer)](
                          PresentationOptions options) { guard->answer->give(options); };
    // On the main queue the delegate is called directly, because queueing it and then waiting
    // would let it run only after the timeout. If its completion is deferred to the main queue,
    // this thread still blocks for up to five seconds.
    if (MainQueue::main().isCurrent())
        current->willPresent(notification, completion);
    else
        MainQueue::main().async(
            [current, notification, completion] { current->willPresent(notification, completion); });
    return answer->wait(presentationTimeout).value_or(defaultPresentation);
}

void UserNotificationCenter::setDelegate(const std::shared_ptr<UserNotificationCenterDelegate>& delegate) {
    std::vector<NotificationResponse> pending;
    {
        std::lock_guard lock(mutex_);
        // A null delegate clears the current one and leaves any queued responses waiting for the
        // next.
        delegate_ = delegate;
        if (delegate)
            pending.swap(pendingResponses_);
    }
    if (pending.empty())
        return;
    // The shared_ptr capture keeps the delegate alive until the queued responses are replayed, in
    // the order they arrived.
    MainQueue::main().async([delegate, pending] {
        for (const auto& response : pending)
            delegate->didReceive(response, [] {});
    });
}

std::shared_ptr<UserNotificationCenterDelegate> UserNotificationCenter::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void UserNotificationCenter::deliverResponse(const NotificationResponse& response) {
    std::shared_ptr<UserNotificationCenterDelegate> current;
    {
        std::lock_guard lock(mutex_);
        current = delegate_.lock();
        if (!current) {
            // Queued until setDelegate supplies a live delegate.
            pendingResponses_.push_back(response);
            return;
        }
    }
    // Called on the caller's thread, outside the lock; the completion does nothing.
    current->didReceive(response, [] {});
}

void UserNotificationCenter::attachPoster(const std::weak_ptr<InProcessPoster>& poster) {
    std::lock_guard lock(mutex_);
    // Replaces any poster attached before.
    poster_ = poster;
}

} // namespace platform
