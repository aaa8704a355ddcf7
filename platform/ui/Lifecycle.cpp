// The identity and life-cycle modifiers: they register with the host's view graph while the tree
// resolves, and the graph runs what they registered at the end of the pass.
#include "platform/foundation/Task.h"
#include "platform/ui/Element.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

using Registration = std::function<void(ViewGraph&, const std::string& identity)>;

class LifecycleNode : public ViewNode {
public:
    LifecycleNode(View child, Registration registration)
        : child_(std::move(child)), registration_(std::move(registration)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        if (auto* graph = context.graph())
            registration_(*graph, context.identity());
        return child_.resolve(environment, context);
    }

private:
    View child_;
    Registration registration_;
};

class IdentityNode : public ViewNode {
public:
    IdentityNode(View child, std::string identity)
        : child_(std::move(child)), identity_(std::move(identity)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        return child_.resolve(environment, context);
    }
    const std::string* explicitIdentity() const override { return &identity_; }

private:
    View child_;
    std::string identity_;
};

View registering(const View& child, Registration registration) {
    return View(std::make_shared<LifecycleNode>(child, std::move(registration)));
}

} // namespace

View View::id(std::string identity) const {
    return View(std::make_shared<IdentityNode>(*this, std::move(identity)));
}

View View::onAppear(std::function<void()> action) const {
    return registering(*this, [action = std::move(action)](ViewGraph& graph, const std::string& identity) {
        graph.onAppear(identity, action);
    });
}

View View::onDisappear(std::function<void()> action) const {
    return registering(*this, [action = std::move(action)](ViewGraph& graph, const std::string& identity) {
        graph.onDisappear(identity, graph.nextName(identity, "onDisappear"), action);
    });
}

View View::task(std::function<void(const CancellationToken&)> work, TaskPriority) const {
    // The pool runs work in the order it was given (see TaskPriority): the priority changes nothing.
    return registering(*this, [work = std::move(work)](ViewGraph& graph, const std::string& identity) {
        graph.onFirstAppearance(identity, graph.nextName(identity, "task"), [work]() -> ViewGraph::Action {
            Task task = Task::detached([work] { work(CancellationToken::current()); });
            return [task] { task.cancel(); };
        });
    });
}

View View::onChangeOf(std::any value, std::function<bool(const std::any&, const std::any&)> equal,
                      std::function<void()> action) const {
    return registering(*this, [value = std::move(value), equal = std::move(equal),
                               action = std::move(action)](ViewGraph& graph, const std::string& identity) {
        graph.onChange(identity, graph.nextName(identity, "onChange"), value, equal, action);
    });
}

View View::onReceive(std::string notificationName, std::function<void(const Notification&)> action) const {
    // The latest closure is the one called: a rebuilt body may capture newer values.
    return registering(*this, [notificationName = std::move(notificationName),
                               action = std::move(action)](ViewGraph& graph, const std::string& identity) {
        std::string name = graph.nextName(identity, "onReceive");
        auto latest =
            std::static_pointer_cast<std::function<void(const Notification&)>>(graph.slot(identity, name, [] {
                return std::static_pointer_cast<void>(
                    std::make_shared<std::function<void(const Notification&)>>());
            }));
        *latest = action;
        graph.onFirstAppearance(identity, name, [notificationName, latest]() -> ViewGraph::Action {
            std::weak_ptr<std::function<void(const Notification&)>> weak = latest;
            auto token = std::make_shared<NotificationToken>(NotificationCenter::defaultCenter().addObserver(
                notificationName, [weak](const Notification& notification) {
                    if (auto block = weak.lock(); block && *block)
                        (*block)(notification);
                }));
            return [token] { token->reset(); };
        });
    });
}

} // namespace platform
