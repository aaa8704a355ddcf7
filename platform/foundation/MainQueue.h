#pragma once

#include "Date.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

// The main run loop: views, view models and every result of background work run here, one block
// at a time. Delayed blocks fall due by the shared clock, so with a TestClock a test advances time
// and then runs the queue until it is idle.
class MainQueue {
public:
    using Block = std::function<void()>;

    static MainQueue& main();

    void async(Block block);
    void asyncAfter(double seconds, Block block);

    // Runs due blocks, and waits for background tasks that may report back, until no block is due
    // and no task is in flight. Never moves the clock.
    void runUntilIdle();
    // Runs until stop() is called; sleeps until the next deadline on a real clock.
    void run();
    void stop();

    // True on the thread that last ran the queue (the thread that created it before that).
    bool isCurrent() const;
    std::size_t pendingCount() const;

    // Wakes a waiting loop: the clock moved or a background task finished.
    void poke();

    // For a loop of another kind (a window system's event loop) that drives the queue itself:
    // it sleeps until the next deadline or until the wake-up hook is called, then runs the due
    // blocks once.
    //
    // The earliest deadline of a delayed block; now when a block is ready; none when nothing is
    // queued.
    std::optional<Date> nextDeadline() const;
    // Runs every block that is due now, once. True when any ran.
    bool runDueBlocks();
    // Called, on whichever thread, whenever a block is queued or the queue is poked; it must only
    // wake the loop (it must not call back into the queue). None removes it.
    void setWakeUp(std::function<void()> wakeUp);

private:
    MainQueue();
    void wake();
    struct Timed {
        Date deadline;
        std::uint64_t sequence;
        Block block;
    };

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> ready_;
    std::vector<Timed> timed_;
    std::uint64_t nextSequence_ = 0;
    std::thread::id owner_;
    bool stopping_ = false;
    std::shared_ptr<const std::function<void()>> wakeUp_;
};

} // namespace platform
