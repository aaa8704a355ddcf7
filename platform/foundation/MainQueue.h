#pragma once

#include "Date.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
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

private:
    MainQueue();
    bool runDueBlocks();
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
};

} // namespace platform
