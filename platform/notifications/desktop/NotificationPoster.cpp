/*
 * Shows notifications on the desktop for every process of the host. start builds the parts in
 * order: the tap thread, the D-Bus backend, the socket server and then the link to the centre.
 * Notifications arrive over the socket through answer, or in process through post; post tries the
 * desktop unless the mode is inbox, and falls back to the inbox unless the mode is desktop. Two
 * maps link the server's ids to what was posted: shown_ maps id to notification and idsByRequest_
 * maps app and request to id. A repost of the same identifier therefore replaces the server's
 * notification, and a tap maps back to its request. The backend's signal handlers queue taps under
 * the mutex, and a dedicated thread dispatches them and tells the observer outside the lock.
 */
#include "NotificationPoster.h"

#include "platform/notifications/NotificationError.h"
#include "platform/notifications/NotificationInbox.h"
#include "platform/notifications/UserNotificationCenter.h"

namespace platform {

namespace {

using Code = NotificationError::Code;

// Ids the server has not closed are kept; beyond this many the oldest are forgotten.
constexpr std::size_t maximumShown = 512;

std::string requestKey(const std::string& applicationIdentifier, const std::string& identifier) {
    // For example, app "mail" and request "a" give the key "mail\na".
    return applicationIdentifier + '\n' + identifier;
}

const char* routeName(DeliveryRoute route) {
    return route == DeliveryRoute::desktop ? "desktop" : "inbox";
}

} // namespace

NotificationPoster::NotificationPoster(Options options) : options_(std::move(options)) {}

std::shared_ptr<NotificationPoster> NotificationPoster::start(Options options) {
    // Built with new because the constructor is private, which make_shared cannot reach.
    std::shared_ptr<NotificationPoster> poster(new NotificationPoster(std::move(options)));
    // Callbacks capture this raw pointer; the destructor tears down everything that calls them
    // before the members they touch go away.
    NotificationPoster* self = poster.get();
    poster->tapThread_ = std::thread([self] { self->handTaps(); });
    poster->desktop_ = std::make_unique<DesktopNotificationBackend>(
        poster->options_.busAddress, poster->options_.callTimeout,
        [self](std::uint32_t id, const std::string& key) { self->actionInvoked(id, key); },
        [self](std::uint32_t id, std::uint32_t reason) { self->closed(id, reason); });
    poster->server_ = std::make_unique<LocalSocketServer>(
        socketPath(), [self](const JSON& message) { return self->answer(message); },
        poster->options_.socketTimeout);
    if (poster->options_.attachToCenter)
        UserNotificationCenter::current().attachPoster(poster);
    return poster;
}

NotificationPoster::~NotificationPoster() {
    // The socket server and the backend go first, so no new post or signal reaches the poster; the
    // tap thread then drains what is queued and stops.
    server_.reset();
    desktop_.reset();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    tapsChanged_.notify_all();
    if (tapThread_.joinable())
        tapThread_.join();
}

void NotificationPoster::setResponseObserver(ResponseObserver observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

JSON NotificationPoster::answer(const JSON& message) {
    // Any other message is refused with invalidRequest.
    if (!message.is_object() || !message.contains("post"))
        throw NotificationError(Code::invalidRequest, "unknown message");
    auto route = post(PostedNotification::decode(message["post"]));
    // The reply names the route, for example {"delivered": "inbox"}.
    return {{"delivered", routeName(route)}};
}

DeliveryRoute NotificationPoster::post(const PostedNotification& posted) {
    auto mode = deliveryModeSetting();
    if (mode != DeliveryMode::inbox) {
        const auto& request = posted.notification.request;
        std::uint32_t replacesId = 0;
        {
            std::lock_guard lock(mutex_);
            auto it = idsByRequest_.find(requestKey(posted.applicationIdentifier, request.identifier));
            if (it != idsByRequest_.end())
                replacesId = it->second;
        }
        try {
            // The lock is not held here: the server's signals are read by the thread that also
            // reads this call's reply, and their handlers take the lock.
            auto id =
                desktop_->notify(posted.applicationName, replacesId, request.content, posted.playsSound);
            remember(id, posted);
            return DeliveryRoute::desktop;
        } catch (const NotificationError&) {
            // Desktop mode reports the failure; any other mode falls back to the inbox below.
            if (mode == DeliveryMode::desktop)
                throw;
        }
    }
    NotificationInbox().add(posted.applicationIdentifier, posted.notification);
    return DeliveryRoute::inbox;
}

void NotificationPoster::remember(std::uint32_t id, const PostedNotification& posted) {
    std::lock_guard lock(mutex_);
    auto key = requestKey(posted.applicationIdentifier, posted.notification.request.identifier);
    auto previous = idsByRequest_.find(key);
    // When the server answers a replacement with a new id, the old id's entry is dropped.
    if (previous != idsByRequest_.end() && previous->second != id)
        shown_.erase(previous->second);
    shown_[id] = {posted.applicationIdentifier, posted.notification};
    idsByRequest_[key] = id;
    // begin() is the smallest id. For example, the 513th entry evicts the smallest id together
    // with any request key that still points to it.
    while (shown_.size() > maximumShown) {
        auto oldest = shown_.begin()->first;
        shown_.erase(shown_.begin());
        std::erase_if(idsByRequest_, [oldest](const auto& entry) { return entry.second == oldest; });
    }
}

void NotificationPoster::actionInvoked(std::uint32_t id, const std::string& actionKey) {
    // Only the default action becomes a response; other keys are ignored.
    if (actionKey != NotificationResponse::defaultActionIdentifier)
        return;
    {
        std::lock_guard lock(mutex_);
        auto it = shown_.find(id);
        // Ids never remembered, or already evicted or closed, produce no tap.
        if (it == shown_.end())
            return;
        taps_.push_back(
            {it->second.applicationIdentifier,
             NotificationResponse{NotificationResponse::defaultActionIdentifier, it->second.notification}});
    }
    tapsChanged_.notify_all();
}

void NotificationPoster::closed(std::uint32_t id, std::uint32_t reason) {
    // An expired notification may live on in the server's history, where it can still be tapped.
    if (reason == DesktopNotificationBackend::closedByExpiry)
        return;
    // Any other close reason forgets the id and every request key that maps to it.
    std::lock_guard lock(mutex_);
    shown_.erase(id);
    std::erase_if(idsByRequest_, [id](const auto& entry) { return entry.second == id; });
}

void NotificationPoster::handTaps() {
    std::unique_lock lock(mutex_);
    for (;;) {
        tapsChanged_.wait(lock, [this] { return stopping_ || !taps_.empty(); });
        // Reached only when stopping with an empty queue, so taps queued before destruction are
        // still handed on.
        if (taps_.empty())
            return;
        auto tap = std::move(taps_.front());
        taps_.pop_front();
        // Unlocked while dispatching and notifying, so that post, remember and the signal handlers
        // can take the mutex meanwhile.
        lock.unlock();
        std::optional<NotificationResponseDispatcher::Route> route;
        try {
            // On an exception the route stays empty, and the observer is told so.
            route = options_.dispatcher.dispatch(tap.applicationIdentifier, tap.response);
        } catch (const std::exception&) {
            // The observer hears of it; there is nobody else to tell.
        }
        lock.lock();
        // Copied under the lock, so setResponseObserver may replace the observer while a tap is
        // being handed on.
        auto observer = observer_;
        lock.unlock();
        if (observer)
            observer(tap.applicationIdentifier, tap.response, route);
        lock.lock();
    }
}

} // namespace platform
