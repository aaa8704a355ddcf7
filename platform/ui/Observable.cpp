#include "platform/ui/Observable.h"

#include <algorithm>
#include <map>

namespace platform {

struct Observable::State {
    std::mutex mutex;
    std::map<std::uint64_t, std::function<void()>> observers;
    std::uint64_t next = 1;

    Subscription subscribe(const std::shared_ptr<State>& self, std::function<void()> observer) {
        std::lock_guard lock(mutex);
        std::uint64_t id = next++;
        observers.emplace(id, std::move(observer));
        return Subscription(self, id);
    }
};

namespace {
thread_local ObservationScope* currentScope = nullptr;
}

Observable::Observable() : state_(std::make_shared<State>()) {}
Observable::~Observable() = default;

void Observable::access() const {
    if (!currentScope)
        return;
    auto& states = currentScope->states_;
    bool known = std::any_of(states.begin(), states.end(),
                             [this](const std::weak_ptr<State>& state) { return state.lock() == state_; });
    if (!known)
        states.push_back(state_);
}

void Observable::notifyChanged() const {
    std::vector<std::function<void()>> observers;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& [id, observer] : state_->observers)
            observers.push_back(observer);
    }
    for (const auto& observer : observers)
        observer();
}

Observable::Subscription Observable::observe(std::function<void()> observer) const {
    return state_->subscribe(state_, std::move(observer));
}

Observable::Subscription::Subscription(Subscription&& other) noexcept
    : state_(std::move(other.state_)), id_(other.id_) {
    other.id_ = 0;
}

Observable::Subscription& Observable::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Subscription old(std::move(*this));
        state_ = std::move(other.state_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

Observable::Subscription::~Subscription() {
    if (id_ == 0)
        return;
    if (auto state = state_.lock()) {
        std::lock_guard lock(state->mutex);
        state->observers.erase(id_);
    }
}

ObservationScope::ObservationScope() : previous_(currentScope) {
    currentScope = this;
}
ObservationScope::~ObservationScope() {
    currentScope = previous_;
}

std::vector<Observable::Subscription> ObservationScope::observeAll(std::function<void()> observer) const {
    std::vector<Observable::Subscription> subscriptions;
    for (const auto& weak : states_)
        if (auto state = weak.lock())
            subscriptions.push_back(state->subscribe(state, observer));
    return subscriptions;
}

} // namespace platform
