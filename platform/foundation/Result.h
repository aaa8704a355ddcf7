#pragma once

#include <exception>
#include <utility>
#include <variant>

namespace platform {

// The outcome of work that may throw: a value or the exception it threw.
template <class T> class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(std::exception_ptr error) : state_(std::move(error)) {}

    template <class F> static Result capture(F&& work) {
        try {
            return Result(work());
        } catch (...) {
            return Result(std::current_exception());
        }
    }

    bool hasValue() const { return state_.index() == 0; }
    // The value, or the stored exception rethrown.
    T& value() {
        if (!hasValue())
            std::rethrow_exception(std::get<1>(state_));
        return std::get<0>(state_);
    }
    std::exception_ptr error() const { return hasValue() ? nullptr : std::get<1>(state_); }

private:
    std::variant<T, std::exception_ptr> state_;
};

template <> class Result<void> {
public:
    Result() = default;
    Result(std::exception_ptr error) : error_(std::move(error)) {}

    template <class F> static Result capture(F&& work) {
        try {
            work();
            return Result();
        } catch (...) {
            return Result(std::current_exception());
        }
    }

    bool hasValue() const { return !error_; }
    void value() const {
        if (error_)
            std::rethrow_exception(error_);
    }
    std::exception_ptr error() const { return error_; }

private:
    std::exception_ptr error_;
};

} // namespace platform
