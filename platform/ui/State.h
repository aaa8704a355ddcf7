#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/Environment.h"
#include "platform/ui/Observable.h"
#include "platform/ui/ViewGraph.h"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class ResolveContext;

// The storage of one piece of view state. Setting it asks the host for a new pass.
template <class T> struct StateBox {
    T value;
    std::weak_ptr<ViewGraph::Link> link;
};

// A view's own state: a handle to a value the host keeps for as long as the view is on screen
// (see `ViewContext::state`). Copies share the value, so actions may capture the handle. Read and
// write it on the main queue.
template <class T> class State {
public:
    // State that no host keeps: a value of its own (previews, static renders).
    explicit State(T initial = T())
        : box_(std::make_shared<StateBox<T>>(StateBox<T>{std::move(initial), {}})) {}
    explicit State(std::shared_ptr<StateBox<T>> box) : box_(std::move(box)) {}

    const T& get() const { return box_->value; }
    const T& operator*() const { return box_->value; }
    const T* operator->() const { return &box_->value; }

    void set(T value) const {
        if constexpr (std::equality_comparable<T>)
            if (box_->value == value)
                return;
        box_->value = std::move(value);
        if (auto link = box_->link.lock(); link && link->invalidate)
            link->invalidate();
    }
    // Changes the value in place: `items.update([](auto& list) { list.push_back(x); })`.
    template <class F> void update(F change) const {
        T value = box_->value;
        change(value);
        set(std::move(value));
    }

    Binding<T> binding() const {
        auto box = box_;
        State self(box);
        return Binding<T>([box] { return box->value; }, [self](T value) { self.set(std::move(value)); });
    }

private:
    std::shared_ptr<StateBox<T>> box_;
};

// A field of an observable object that announces each change to the views that read it, and may
// run an observer after every assignment (a view model that saves its list on every change).
template <class T> class Published {
public:
    Published(const Observable& owner, T initial, std::function<void(const T&)> didSet = {})
        : owner_(owner), value_(std::move(initial)), didSet_(std::move(didSet)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const {
        owner_.access();
        return value_;
    }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }
    void set(T value) {
        value_ = std::move(value);
        if (didSet_)
            didSet_(value_);
        owner_.notifyChanged();
    }
    Published& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    // The object must outlive the binding (views hold their model by shared pointer).
    Binding<T> binding() {
        return Binding<T>([this] { return get(); }, [this](T value) { set(std::move(value)); });
    }

private:
    const Observable& owner_;
    T value_;
    std::function<void(const T&)> didSet_;
};

// What a body sees besides the environment: its state, kept by the host under the view's identity.
//     struct Counter {
//         View body(ViewContext& context) const {
//             auto count = context.state("count", 0);
//             return Button(std::to_string(*count), [count] { count.set(*count + 1); });
//         }
//     };
class ViewContext {
public:
    ViewContext(const EnvironmentValues& environment, ResolveContext& resolve);

    const EnvironmentValues& environment() const { return environment_; }
    // The identity of the view whose body is running.
    const std::string& identity() const { return identity_; }

    // State named `name`, created with `initial` when the view first appears.
    template <class T> State<T> state(std::string_view name, T initial) {
        if (!graph_)
            return State<T>(std::move(initial));
        auto link = graph_->link();
        auto slot = graph_->slot(identity_, std::string(name), [&] {
            return std::static_pointer_cast<void>(
                std::make_shared<StateBox<T>>(StateBox<T>{std::move(initial), link}));
        });
        return State<T>(std::static_pointer_cast<StateBox<T>>(slot));
    }
    State<std::string> state(std::string_view name, const char* initial) {
        return state<std::string>(name, std::string(initial));
    }

    // An object the view owns (a view model made by the view), made once on first appearance.
    template <class T, class Make> std::shared_ptr<T> stateObject(std::string_view name, Make make) {
        if (!graph_)
            return std::shared_ptr<T>(make());
        auto slot = graph_->slot(identity_, std::string(name),
                                 [&] { return std::static_pointer_cast<void>(std::shared_ptr<T>(make())); });
        return std::static_pointer_cast<T>(slot);
    }

private:
    const EnvironmentValues& environment_;
    std::string identity_;
    ViewGraph* graph_;
};

} // namespace platform
