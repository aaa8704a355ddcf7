#pragma once

#include "Date.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// The one clock of the system. Every delay and expiry reads it, so that tests can replace it with
// a TestClock and advance time instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
    // Whether time moves by itself; the main queue sleeps only on such a clock.
    virtual bool isReal() const { return true; }

    // Shared ownership: a caller's clock stays valid when another thread installs a new one.
    static std::shared_ptr<Clock> shared();
    static void setShared(std::shared_ptr<Clock> clock); // nullptr restores the system clock
};

class SystemClock : public Clock {
public:
    Date now() const override;
};

// A clock that stands still until a test moves it.
class TestClock : public Clock {
public:
    explicit TestClock(Date start = {1'767'225'600}); // 2026-01-01 00:00:00 UTC
    Date now() const override;
    bool isReal() const override { return false; }

    void advance(double seconds);
    void set(Date date);
    // Called after every move, so that waiting queues look at their deadlines again.
    void onAdvance(std::function<void()> observer);

private:
    mutable std::mutex mutex_;
    Date now_;
    std::vector<std::function<void()>> observers_;
};

// Installs a TestClock for the lifetime of the object (tests).
class ScopedTestClock {
public:
    explicit ScopedTestClock(Date start = {1'767'225'600});
    ~ScopedTestClock();
    TestClock& operator*() { return *clock_; }
    TestClock* operator->() { return clock_.get(); }

private:
    std::shared_ptr<TestClock> clock_;
};

} // namespace platform
