#include "Cancellation.h"

namespace platform {

struct CancellationState {
    std::atomic<bool> cancelled{false};
    std::shared_ptr<CancellationState> parent;

    bool isCancelled() const {
        for (auto* state = this; state; state = state->parent.get())
            if (state->cancelled.load())
                return true;
        return false;
    }
};

namespace {
thread_local std::shared_ptr<CancellationState> currentState;
}

CancellationToken::CancellationToken() : state_(std::make_shared<CancellationState>()) {}

void CancellationToken::cancel() const {
    state_->cancelled = true;
}

bool CancellationToken::isCancelled() const {
    return state_->isCancelled();
}

CancellationToken CancellationToken::child() const {
    auto state = std::make_shared<CancellationState>();
    state->parent = state_;
    return CancellationToken(state);
}

CancellationToken CancellationToken::current() {
    if (!currentState)
        currentState = std::make_shared<CancellationState>();
    return CancellationToken(currentState);
}

CancellationToken::Scope::Scope(CancellationToken token) : previous_(currentState) {
    currentState = std::move(token.state_);
}

CancellationToken::Scope::~Scope() {
    currentState = std::move(previous_);
}

bool isCancelled() {
    return currentState && currentState->isCancelled();
}

void checkCancellation() {
    if (isCancelled())
        throw CancellationError();
}

} // namespace platform
