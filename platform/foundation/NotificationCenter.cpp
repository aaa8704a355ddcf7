#include "NotificationCenter.h"

#include "MainQueue.h"

#include <utility>

namespace platform {

// The block runs under the observer's lock, so removing it from another thread waits for a call
// in progress; the lock is recursive because a block may remove its own observer.
struct NotificationToken::Observer {
    std::string name;
    NotificationCenter::Block block;
    std::recursive_mutex lock;
    bool active = true;

    void deliver(const Notification& notification) {
        std::lock_guard guard(lock);
        if (active)
            block(notification);
    }
    void deactivate() {
        std::lock_guard guard(lock);
        active = false;
    }
};

NotificationToken::NotificationToken(NotificationToken&& other) noexcept
    : center_(std::exchange(other.center_, nullptr)), observer_(std::move(other.observer_)) {}

NotificationToken& NotificationToken::operator=(NotificationToken&& other) noexcept {
    if (this != &other) {
        reset();
        center_ = std::exchange(other.center_, nullptr);
        observer_ = std::move(other.observer_);
    }
    return *this;
}

NotificationToken::~NotificationToken() {
    reset();
}

void NotificationToken::reset() {
    if (!observer_)
        return;
    // Taken out first: a block that resets its own token re-enters here through the destructor.
    auto observer = std::move(observer_);
    observer->deactivate();
    center_->remove(observer);
    center_ = nullptr;
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static auto* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::post(std::string_view name, std::optional<JSON> userInfo) {
    std::vector<std::shared_ptr<NotificationToken::Observer>> recipients;
    {
        std::lock_guard lock(mutex_);
        auto found = observers_.find(name);
        if (found == observers_.end())
            return;
        recipients = found->second;
    }
    MainQueue::main().async([recipients = std::move(recipients),
                             notification = Notification{std::string(name), std::move(userInfo)}] {
        for (const auto& observer : recipients)
            observer->deliver(notification);
    });
}

NotificationToken NotificationCenter::addObserver(std::string_view name, Block block) {
    auto observer = std::make_shared<NotificationToken::Observer>();
    observer->name = std::string(name);
    observer->block = std::move(block);
    {
        std::lock_guard lock(mutex_);
        observers_[observer->name].push_back(observer);
    }
    return NotificationToken(this, std::move(observer));
}

void NotificationCenter::remove(const std::shared_ptr<NotificationToken::Observer>& observer) {
    std::lock_guard lock(mutex_);
    auto entry = observers_.find(observer->name);
    if (entry == observers_.end())
        return;
    std::erase(entry->second, observer);
    if (entry->second.empty())
        observers_.erase(entry);
}

} // namespace platform
