#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

// What a system service rests on (the desktop's programs), replaceable by tests: `current` gives
// the replacement while a guard of `replaceForTesting` lives, else the standard services.
template <class Services> class ReplaceableServices {
public:
    explicit ReplaceableServices(Services (*standard)()) : standard_(standard) {}

    Services current() const {
        std::lock_guard lock(mutex_);
        return replaced_ ? *replaced_ : standard_();
    }

    // Restores the services that were in place when it was made.
    class Guard {
    public:
        Guard(ReplaceableServices& owner, std::optional<Services> previous)
            : owner_(owner), previous_(std::move(previous)) {}
        ~Guard() {
            std::lock_guard lock(owner_.mutex_);
            owner_.replaced_ = std::move(previous_);
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        ReplaceableServices& owner_;
        std::optional<Services> previous_;
    };

    [[nodiscard]] std::unique_ptr<Guard> replaceForTesting(Services services) {
        std::lock_guard lock(mutex_);
        auto previous = std::exchange(replaced_, std::move(services));
        return std::make_unique<Guard>(*this, std::move(previous));
    }

private:
    Services (*standard_)();
    mutable std::mutex mutex_;
    std::optional<Services> replaced_;
};

} // namespace platform
