#pragma once

#include "Error.h"

#include <atomic>
#include <memory>

namespace platform {

// Cancellation is cooperative: work asks whether it was cancelled at the points where stopping is
// safe. A token cancelled cancels every token made from it with child().
class CancellationToken {
public:
    CancellationToken();
    void cancel() const;
    bool isCancelled() const;
    CancellationToken child() const;

    // The token of the task running on this thread (a fresh, never-cancelled one elsewhere).
    static CancellationToken current();

    // Makes a token current on this thread for the lifetime of the object.
    class Scope {
    public:
        explicit Scope(CancellationToken token);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<struct CancellationState> previous_;
    };

private:
    explicit CancellationToken(std::shared_ptr<struct CancellationState> state) : state_(std::move(state)) {}
    std::shared_ptr<struct CancellationState> state_;
};

class CancellationError : public Error {
public:
    std::string domain() const override { return "CancellationError"; }
    int code() const override { return 0; }
};

// Throws CancellationError when the current task was cancelled.
void checkCancellation();
bool isCancelled();

} // namespace platform
