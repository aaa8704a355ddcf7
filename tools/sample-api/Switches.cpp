#include "Switches.h"

#include "platform/foundation/WholeNumber.h"

#include <algorithm>
#include <chrono>

namespace tallyfern::sampleapi {

namespace {

constexpr std::size_t longestLog = 2000;

const std::pair<Fault, const char*> faultNames[] = {
    {Fault::none, "none"}, {Fault::reset, "reset"},     {Fault::truncate, "truncate"},
    {Fault::hang, "hang"}, {Fault::garbage, "garbage"}, {Fault::notJSON, "notjson"},
};

const char* routes[] = {"search", "channels.id", "channels.forHandle", "statistics", "avatars", "board",
                        "track",  "other"};

} // namespace

std::optional<Fault> faultNamed(const std::string& name) {
    for (const auto& [fault, text] : faultNames)
        if (name == text)
            return fault;
    return std::nullopt;
}

const char* nameOf(Fault fault) {
    for (const auto& [value, text] : faultNames)
        if (value == fault)
            return text;
    return "none";
}

SwitchState Switches::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

SwitchState Switches::stateFor(const std::string& route) const {
    SwitchState state = this->state();
    if (!state.onlyRoute.empty() && state.onlyRoute != route) {
        state.status = 0;
        state.fault = Fault::none;
    }
    return state;
}

std::optional<std::string> Switches::apply(const Fields& parameters) {
    std::lock_guard lock(mutex_);
    SwitchState next = state_;
    bool resetCounts = false;
    for (const auto& [name, value] : parameters) {
        if (name == "latency_ms") {
            auto ms = platform::parseWholeNumber<int>(value);
            if (!ms || *ms > 600'000)
                return "latency_ms must be a whole number of milliseconds";
            next.latencyMs = *ms;
        } else if (name == "status") {
            auto status = platform::parseWholeNumber<int>(value);
            if (!status || *status > 599 || (*status != 0 && *status < 200))
                return "status must be 0 or an HTTP status from 200 to 599";
            next.status = *status;
        } else if (name == "fault") {
            auto fault = faultNamed(value);
            if (!fault)
                return "fault must be one of none, reset, truncate, hang, garbage, notjson";
            next.fault = *fault;
        } else if (name == "quota") {
            if (value != "0" && value != "1")
                return "quota must be 0 or 1";
            next.quotaExceeded = value == "1";
        } else if (name == "only") {
            if (!value.empty() && std::find(std::begin(routes), std::end(routes), value) == std::end(routes))
                return "only must name a route: search, channels.id, channels.forHandle, statistics, "
                       "avatars, board, track";
            next.onlyRoute = value;
        } else if (name == "reset") {
            resetCounts = true;
        } else {
            return "unknown switch: " + name;
        }
    }
    state_ = next;
    if (resetCounts) {
        counts_.clear();
        log_.clear();
    }
    return std::nullopt;
}

platform::JSON Switches::stateJSON() const {
    std::lock_guard lock(mutex_);
    platform::JSON json = platform::JSON::object();
    json["latency_ms"] = state_.latencyMs;
    json["status"] = state_.status;
    json["fault"] = nameOf(state_.fault);
    json["quota"] = state_.quotaExceeded ? 1 : 0;
    json["only"] = state_.onlyRoute;
    return json;
}

void Switches::record(const std::string& route, platform::JSON entry) {
    std::lock_guard lock(mutex_);
    ++counts_[route];
    if (log_.size() < longestLog)
        log_.push_back(std::move(entry));
    recorded_.notify_all();
}

bool Switches::waitFor(const std::string& route, int count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return recorded_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        auto it = counts_.find(route);
        return it != counts_.end() && it->second >= count;
    });
}

platform::JSON Switches::stats() const {
    std::lock_guard lock(mutex_);
    platform::JSON json = platform::JSON::object();
    int total = 0;
    for (const char* route : routes) {
        auto it = counts_.find(route);
        int count = it == counts_.end() ? 0 : it->second;
        json[route] = count;
        total += count;
    }
    json["total"] = total;
    return json;
}

platform::JSON Switches::requests() const {
    std::lock_guard lock(mutex_);
    platform::JSON list = platform::JSON::array();
    for (const auto& entry : log_)
        list.push_back(entry);
    return list;
}

} // namespace tallyfern::sampleapi
