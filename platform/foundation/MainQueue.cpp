#include "MainQueue.h"

#include "Clock.h"
#include "TaskPool.h"

#include <algorithm>
#include <chrono>

namespace platform {

MainQueue& MainQueue::main() {
    static auto* queue = new MainQueue();
    return *queue;
}

MainQueue::MainQueue() : owner_(std::this_thread::get_id()) {
    TaskPool::shared().onJobFinished([this] { poke(); });
}

void MainQueue::async(Block block) {
    {
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(block));
    }
    changed_.notify_all();
    wake();
}

void MainQueue::asyncAfter(double seconds, Block block) {
    Date deadline = Clock::shared()->now().addingTimeInterval(std::max(0.0, seconds));
    {
        std::lock_guard lock(mutex_);
        timed_.push_back({deadline, nextSequence_++, std::move(block)});
    }
    changed_.notify_all();
    wake();
}

void MainQueue::poke() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
    wake();
}

void MainQueue::setWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(mutex_);
    wakeUp_ = wakeUp ? std::make_shared<const std::function<void()>>(std::move(wakeUp)) : nullptr;
}

void MainQueue::wake() {
    std::shared_ptr<const std::function<void()>> wakeUp;
    {
        std::lock_guard lock(mutex_);
        wakeUp = wakeUp_;
    }
    // Outside the lock: the hook may run on any thread, at the same time as the queue.
    if (wakeUp)
        (*wakeUp)();
}

std::optional<Date> MainQueue::nextDeadline() const {
    std::lock_guard lock(mutex_);
    if (!ready_.empty())
        return Clock::shared()->now();
    if (timed_.empty())
        return std::nullopt;
    return std::min_element(timed_.begin(), timed_.end(),
                            [](const Timed& a, const Timed& b) { return a.deadline < b.deadline; })
        ->deadline;
}

bool MainQueue::runDueBlocks() {
    std::deque<Block> due;
    {
        std::lock_guard lock(mutex_);
        owner_ = std::this_thread::get_id();
        Date now = Clock::shared()->now();
        std::stable_sort(timed_.begin(), timed_.end(), [](const Timed& a, const Timed& b) {
            return a.deadline < b.deadline || (a.deadline == b.deadline && a.sequence < b.sequence);
        });
        auto firstLater =
            std::find_if(timed_.begin(), timed_.end(), [&](const Timed& t) { return t.deadline > now; });
        for (auto it = timed_.begin(); it != firstLater; ++it)
            ready_.push_back(std::move(it->block));
        timed_.erase(timed_.begin(), firstLater);
        due.swap(ready_);
    }
    for (auto& block : due)
        block();
    return !due.empty();
}

void MainQueue::runUntilIdle() {
    for (;;) {
        if (runDueBlocks())
            continue;
        std::unique_lock lock(mutex_);
        if (!ready_.empty())
            continue;
        if (TaskPool::shared().inFlight() == 0)
            return;
        changed_.wait_for(lock, std::chrono::milliseconds(50),
                          [this] { return !ready_.empty() || TaskPool::shared().inFlight() == 0; });
    }
}

void MainQueue::run() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    for (;;) {
        runDueBlocks();
        std::unique_lock lock(mutex_);
        if (stopping_)
            return;
        if (!ready_.empty())
            continue;
        auto wait = std::chrono::milliseconds(250);
        if (!timed_.empty() && Clock::shared()->isReal()) {
            auto next = std::min_element(timed_.begin(), timed_.end(), [](const Timed& a, const Timed& b) {
                return a.deadline < b.deadline;
            });
            double seconds = next->deadline.timeIntervalSince(Clock::shared()->now());
            wait =
                std::min(wait, std::chrono::milliseconds(static_cast<long>(std::max(0.0, seconds) * 1000)));
        }
        changed_.wait_for(lock, wait, [this] { return stopping_ || !ready_.empty(); });
    }
}

void MainQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

bool MainQueue::isCurrent() const {
    std::lock_guard lock(mutex_);
    return owner_ == std::this_thread::get_id();
}

std::size_t MainQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return ready_.size() + timed_.size();
}

} // namespace platform
