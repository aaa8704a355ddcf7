#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// The background threads. The pool starts small and adds a thread whenever every thread is busy,
// up to a cap, so that a task waiting for its children never starves them.
class TaskPool {
public:
    static TaskPool& shared();

    explicit TaskPool(std::size_t coreThreads, std::size_t maxThreads = 64);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void submit(std::function<void()> job);
    // Jobs queued or running.
    std::size_t inFlight() const;
    // Called, without locks held, whenever a job finishes.
    void onJobFinished(std::function<void()> observer);

private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::function<void()> finished_;
    std::size_t maxThreads_;
    std::size_t idle_ = 0;
    std::size_t running_ = 0;
    bool stopping_ = false;
};

} // namespace platform
