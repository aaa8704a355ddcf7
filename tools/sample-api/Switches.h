#pragma once

#include "HttpMessage.h"
#include "platform/foundation/JSON.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern::sampleapi {

// The ways the server can be told to misbehave, set on the command line or through /_control.
enum class Fault { none, reset, truncate, hang, garbage, notJSON };

std::optional<Fault> faultNamed(const std::string& name);
const char* nameOf(Fault fault);

struct SwitchState {
    int latencyMs = 0;
    int status = 0; // answer every API request with this status when not 0
    Fault fault = Fault::none;
    bool quotaExceeded = false;
    std::string onlyRoute; // when set, status and fault apply to this route alone
};

// The switches and what the server has seen: a counter per route and a log of API requests.
class Switches {
public:
    explicit Switches(SwitchState initial = {}) : state_(initial) {}

    SwitchState state() const;
    // The switches as they apply to one route.
    SwitchState stateFor(const std::string& route) const;
    // Applies the control parameters (latency_ms, status, fault, quota, only, reset); on a bad value
    // nothing changes and the text says what was wrong.
    std::optional<std::string> apply(const Fields& parameters);
    platform::JSON stateJSON() const;

    void record(const std::string& route, platform::JSON entry);
    // Blocks until route was counted at least count times, or timeoutMs passed; true when it was.
    bool waitFor(const std::string& route, int count, int timeoutMs) const;
    platform::JSON stats() const;
    platform::JSON requests() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable recorded_;
    SwitchState state_;
    std::map<std::string, int> counts_;
    std::vector<platform::JSON> log_;
};

} // namespace tallyfern::sampleapi
