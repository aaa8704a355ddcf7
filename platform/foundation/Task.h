#pragma once

#include "Cancellation.h"
#include "MainQueue.h"
#include "Result.h"
#include "TaskPool.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// How urgent a task is. The pool has one queue in the order work was submitted, so the priority is
// kept for callers that report it; nothing here starves lower ones.
enum class TaskPriority { background, utility, low, medium, userInitiated, high };

// A unit of background work on the shared pool, with its own cancellation token. "Asynchronous"
// operations of the system are plain blocking functions that run inside such tasks.
class Task {
public:
    // Runs work on the pool. Its token is a child of the caller's current one.
    template <class F> static Task detached(F work) {
        Task task(CancellationToken::current().child());
        TaskPool::shared().submit([token = task.token_, work = std::move(work)]() mutable {
            CancellationToken::Scope scope(token);
            try {
                work();
            } catch (...) {
                // A detached task has nobody to report to; its work handles its own errors.
            }
        });
        return task;
    }

    // Runs work on the pool and hands its result to completion on the main queue.
    template <class T> static Task run(std::function<T()> work, std::function<void(Result<T>)> completion) {
        Task task(CancellationToken::current().child());
        TaskPool::shared().submit(
            [token = task.token_, work = std::move(work), completion = std::move(completion)] {
                CancellationToken::Scope scope(token);
                auto result = std::make_shared<Result<T>>(Result<T>::capture(work));
                MainQueue::main().async([completion, result] { completion(std::move(*result)); });
            });
        return task;
    }

    void cancel() const { token_.cancel(); }
    bool isCancelled() const { return token_.isCancelled(); }
    const CancellationToken& token() const { return token_; }

private:
    explicit Task(CancellationToken token) : token_(std::move(token)) {}
    CancellationToken token_;
};

// Runs children concurrently on the pool. The first child that throws cancels the others;
// waitForAll then rethrows that error once every child has finished.
template <class T> class ThrowingTaskGroup {
public:
    ThrowingTaskGroup() : token_(CancellationToken::current().child()), state_(std::make_shared<State>()) {}
    ThrowingTaskGroup(const ThrowingTaskGroup&) = delete;
    ThrowingTaskGroup& operator=(const ThrowingTaskGroup&) = delete;
    ~ThrowingTaskGroup() {
        token_.cancel();
        wait();
    }

    void addTask(std::function<T()> child) {
        std::size_t index;
        {
            std::lock_guard lock(state_->mutex);
            index = state_->results.size();
            state_->results.emplace_back();
            ++state_->running;
        }
        TaskPool::shared().submit([state = state_, token = token_, index, child = std::move(child)] {
            CancellationToken::Scope scope(token.child());
            auto result = Result<T>::capture(child);
            std::lock_guard lock(state->mutex);
            if (result.hasValue())
                state->results[index] = std::move(result.value());
            else if (!state->firstError) {
                state->firstError = result.error();
                token.cancel();
            }
            --state->running;
            state->done.notify_all();
        });
    }

    // The children's results in the order they were added.
    std::vector<T> waitForAll() {
        wait();
        std::lock_guard lock(state_->mutex);
        if (state_->firstError)
            std::rethrow_exception(state_->firstError);
        std::vector<T> values;
        for (auto& result : state_->results)
            values.push_back(std::move(*result));
        return values;
    }

    void cancelAll() const { token_.cancel(); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        std::vector<std::optional<T>> results;
        std::exception_ptr firstError;
        std::size_t running = 0;
    };

    void wait() {
        std::unique_lock lock(state_->mutex);
        state_->done.wait(lock, [this] { return state_->running == 0; });
    }

    CancellationToken token_;
    std::shared_ptr<State> state_;
};

} // namespace platform
