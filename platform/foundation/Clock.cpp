#include "Clock.h"

#include <atomic>
#include <chrono>
#include <iomanip>

namespace platform {

namespace {

// Never destroyed: pool threads still at work while the process exits (a refresh in flight) read
// the clock after the static destructors have run.
std::shared_ptr<Clock>& installed() {
    static auto* clock = new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
    return *clock;
}

std::mutex& installMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

} // namespace

std::shared_ptr<Clock> Clock::shared() {
    std::lock_guard lock(installMutex());
    return installed();
}

void Clock::setShared(std::shared_ptr<Clock> clock) {
    auto replacement = clock ? std::move(clock) : std::make_shared<SystemClock>();
    std::lock_guard lock(installMutex());
    installed().swap(replacement);
    // The old clock is released after the lock, by whoever holds it last.
}

Date SystemClock::now() const {
    using namespace std::chrono;
    return {duration<double>(system_clock::now().time_since_epoch()).count()};
}

Date Date::now() {
    return Clock::shared()->now();
}

std::ostream& operator<<(std::ostream& out, Date date) {
    return out << "Date(" << std::fixed << std::setprecision(3) << date.timeIntervalSince1970 << ")";
}

TestClock::TestClock(Date start) : now_(start) {}

Date TestClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void TestClock::advance(double seconds) {
    std::vector<std::function<void()>> observers;
    {
        std::lock_guard lock(mutex_);
        now_ = now_.addingTimeInterval(seconds);
        observers = observers_;
    }
    for (auto& observer : observers)
        observer();
}

void TestClock::set(Date date) {
    {
        std::lock_guard lock(mutex_);
        now_ = date;
    }
    advance(0);
}

void TestClock::onAdvance(std::function<void()> observer) {
    std::lock_guard lock(mutex_);
    observers_.push_back(std::move(observer));
}

ScopedTestClock::ScopedTestClock(Date start) : clock_(std::make_shared<TestClock>(start)) {
    Clock::setShared(clock_);
}

ScopedTestClock::~ScopedTestClock() {
    Clock::setShared(nullptr);
}

} // namespace platform
