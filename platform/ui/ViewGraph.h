#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// What an interactive host keeps between passes, by view identity (see `ResolveContext`): each
// view's state, and its life-cycle actions. A view's record is created when the view first appears
// in a pass and dropped, with its state, after the first pass it is no longer part of.
//
// Everything runs on the main queue. Actions registered while a pass resolves run at its end, after
// layout, never while a view is being resolved.
class ViewGraph {
public:
    using Action = std::function<void()>;

    // `invalidate` is called when state changes; the host then runs a new pass.
    explicit ViewGraph(Action invalidate = {});
    ~ViewGraph();
    ViewGraph(const ViewGraph&) = delete;
    ViewGraph& operator=(const ViewGraph&) = delete;

    // The link state boxes hold to ask for a new pass; it outlives nothing but the graph.
    struct Link {
        Action invalidate;
    };
    const std::shared_ptr<Link>& link() const { return link_; }

    void beginPass();
    // Drops the records no view visited, runs their disappear actions, then the appear and change
    // actions the pass registered, in the order they were registered.
    void endPass();

    // A slot of view state: created with `make()` on the view's first appearance.
    std::shared_ptr<void> slot(const std::string& identity, const std::string& name,
                               const std::function<std::shared_ptr<void>()>& make);

    // Life-cycle registrations of the view at `identity`, made while it resolves.
    void onAppear(const std::string& identity, Action action);
    // The latest registration under a name is the one that runs: a rebuilt body may capture newer values.
    void onDisappear(const std::string& identity, const std::string& name, Action action);
    // Runs `start` on the view's first appearance; what it returns is run on its disappearance.
    void onFirstAppearance(const std::string& identity, const std::string& name,
                           std::function<Action()> start);
    // Calls `action` at the end of the pass when `value` differs from the one of the last pass
    // (never for the first value).
    void onChange(const std::string& identity, const std::string& name, std::any value,
                  std::function<bool(const std::any&, const std::any&)> equal, Action action);

    // A name for the next registration of `kind` at the view in this pass ("kind#0", "kind#1"...), so
    // that several modifiers of one kind on one view keep records of their own.
    std::string nextName(const std::string& identity, const std::string& kind);

    // Keeps the views at and under `identity` through a pass that does not visit them (a covered
    // screen, a tab not selected): their state stays, they disappear, and appear again when visited.
    void keepHidden(const std::string& identity);

    bool contains(const std::string& identity) const;
    std::size_t recordCount() const { return records_.size(); }

private:
    struct Record {
        std::map<std::string, std::shared_ptr<void>> slots;
        std::vector<Action> appearActions;
        std::map<std::string, Action> disappearActions;
        std::map<std::string, int> registrations; // this pass's, by kind
        std::map<std::string, Action> stops;      // from onFirstAppearance
        std::map<std::string, std::any> lastValues;
        bool visited = false;
        bool appeared = false;
    };
    Record& visit(const std::string& identity);

    std::shared_ptr<Link> link_;
    std::unordered_map<std::string, Record> records_;
    std::vector<Action> pending_;
    std::vector<std::string> hidden_;
    bool isHidden(const std::string& identity) const;
};

} // namespace platform
