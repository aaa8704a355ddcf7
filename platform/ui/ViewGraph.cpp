#include "platform/ui/ViewGraph.h"

namespace platform {

ViewGraph::ViewGraph(Action invalidate) : link_(std::make_shared<Link>(Link{std::move(invalidate)})) {}

ViewGraph::~ViewGraph() {
    // The views leave with their host: their tasks stop and their subscriptions end.
    link_->invalidate = nullptr;
    for (auto& [identity, record] : records_)
        for (auto& [name, stop] : record.stops)
            if (stop)
                stop();
}

void ViewGraph::beginPass() {
    for (auto& [identity, record] : records_) {
        record.visited = false;
        record.appearActions.clear();
        record.registrations.clear();
    }
    pending_.clear();
    hidden_.clear();
}

void ViewGraph::keepHidden(const std::string& identity) {
    hidden_.push_back(identity);
}

bool ViewGraph::isHidden(const std::string& identity) const {
    for (const auto& root : hidden_)
        if (identity.starts_with(root) && (identity.size() == root.size() || identity[root.size()] == '/'))
            return true;
    return false;
}

ViewGraph::Record& ViewGraph::visit(const std::string& identity) {
    Record& record = records_[identity];
    record.visited = true;
    return record;
}

void ViewGraph::endPass() {
    std::vector<Action> actions;
    for (auto it = records_.begin(); it != records_.end();) {
        if (it->second.visited) {
            ++it;
            continue;
        }
        if (isHidden(it->first)) {
            // Off screen but kept: it disappears once; its tasks start again when it is shown.
            Record& record = it->second;
            if (record.appeared) {
                for (auto& [name, action] : record.disappearActions)
                    actions.push_back(std::move(action));
                for (auto& [name, stop] : record.stops)
                    if (stop)
                        actions.push_back(std::move(stop));
                record.disappearActions.clear();
                record.stops.clear();
                record.appeared = false;
            }
            ++it;
            continue;
        }
        for (auto& [name, action] : it->second.disappearActions)
            actions.push_back(std::move(action));
        for (auto& [name, stop] : it->second.stops)
            if (stop)
                actions.push_back(std::move(stop));
        it = records_.erase(it);
    }
    for (auto& [identity, record] : records_) {
        if (record.appeared || !record.visited)
            continue;
        record.appeared = true;
        for (auto& action : record.appearActions)
            actions.push_back(action);
    }
    for (auto& action : pending_)
        actions.push_back(std::move(action));
    pending_.clear();
    for (auto& action : actions)
        if (action)
            action();
}

std::shared_ptr<void> ViewGraph::slot(const std::string& identity, const std::string& name,
                                      const std::function<std::shared_ptr<void>()>& make) {
    Record& record = visit(identity);
    auto found = record.slots.find(name);
    if (found != record.slots.end())
        return found->second;
    return record.slots.emplace(name, make()).first->second;
}

void ViewGraph::onAppear(const std::string& identity, Action action) {
    visit(identity).appearActions.push_back(std::move(action));
}

void ViewGraph::onDisappear(const std::string& identity, const std::string& name, Action action) {
    visit(identity).disappearActions[name] = std::move(action);
}

std::string ViewGraph::nextName(const std::string& identity, const std::string& kind) {
    int ordinal = visit(identity).registrations[kind]++;
    return kind + "#" + std::to_string(ordinal);
}

void ViewGraph::onFirstAppearance(const std::string& identity, const std::string& name,
                                  std::function<Action()> start) {
    Record& record = visit(identity);
    if (record.stops.count(name))
        return;
    record.stops[name] = nullptr;
    // Started at the end of the pass, like every other action, and only if the view is still there.
    pending_.push_back([this, identity, name, start = std::move(start)] {
        auto found = records_.find(identity);
        if (found == records_.end() || !found->second.stops.count(name))
            return;
        Action stop = start();
        found = records_.find(identity);
        if (found != records_.end())
            found->second.stops[name] = std::move(stop);
        else if (stop)
            stop();
    });
}

void ViewGraph::onChange(const std::string& identity, const std::string& name, std::any value,
                         std::function<bool(const std::any&, const std::any&)> equal, Action action) {
    Record& record = visit(identity);
    auto found = record.lastValues.find(name);
    if (found == record.lastValues.end()) {
        record.lastValues.emplace(name, std::move(value));
        return;
    }
    if (equal(found->second, value))
        return;
    found->second = std::move(value);
    pending_.push_back(std::move(action));
}

bool ViewGraph::contains(const std::string& identity) const {
    return records_.count(identity) > 0;
}

} // namespace platform
