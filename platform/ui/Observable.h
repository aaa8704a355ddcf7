#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// State outside the view tree that views read in their body (a loading image, a view model). Its
// getters call `access()`, so that the host rendering on this thread learns about it; when the
// state changes its owner calls `notifyChanged()` and the host lays out and draws again.
class Observable {
public:
    Observable();
    virtual ~Observable();
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    struct State;
    // Ends the observation when destroyed.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription();

    private:
        std::weak_ptr<State> state_;
        std::uint64_t id_ = 0;
    };

    void access() const;
    // Safe from any thread; observers run on the calling thread and must be quick.
    void notifyChanged() const;
    Subscription observe(std::function<void()> observer) const;

    const std::shared_ptr<State>& state() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

// Collects the observables read on this thread while it is alive (a host's render).
class ObservationScope {
public:
    ObservationScope();
    ~ObservationScope();
    ObservationScope(const ObservationScope&) = delete;
    ObservationScope& operator=(const ObservationScope&) = delete;

    // Subscribes `observer` to every observable read in this scope.
    std::vector<Observable::Subscription> observeAll(std::function<void()> observer) const;
    std::size_t count() const { return states_.size(); }

private:
    friend class Observable;
    std::vector<std::weak_ptr<Observable::State>> states_;
    ObservationScope* previous_ = nullptr;
};

} // namespace platform
