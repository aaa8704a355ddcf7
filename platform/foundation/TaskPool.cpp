#include "TaskPool.h"

#include <algorithm>

namespace platform {

TaskPool& TaskPool::shared() {
    // Never destroyed: detached work may still run while static destructors do.
    static auto* pool = new TaskPool(std::max(4u, std::thread::hardware_concurrency()));
    return *pool;
}

TaskPool::TaskPool(std::size_t coreThreads, std::size_t maxThreads)
    : maxThreads_(std::max(coreThreads, maxThreads)) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < coreThreads; ++i)
        threads_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_)
        thread.join();
}

void TaskPool::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (idle_ < jobs_.size() && threads_.size() < maxThreads_)
            threads_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
}

std::size_t TaskPool::inFlight() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + running_;
}

void TaskPool::onJobFinished(std::function<void()> observer) {
    std::lock_guard lock(mutex_);
    finished_ = std::move(observer);
}

void TaskPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (jobs_.empty())
            return;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        ++running_;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        --running_;
        auto finished = finished_;
        lock.unlock();
        if (finished)
            finished();
        lock.lock();
    }
}

} // namespace platform
