#pragma once

#include "platform/foundation/JSON.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace tftest {

// A real sample-api process on a free loopback port for the lifetime of the object, with the
// client pointed at it: TALLYFERN_API_BASE_URL and TALLYFERN_API_KEY are set in the environment.
// The accepted key is the one the app bundle was built with.
class SampleAPI {
public:
    explicit SampleAPI(const std::vector<std::string>& extraArguments = {});
    ~SampleAPI(); // SIGTERM, then waits for the process
    SampleAPI(const SampleAPI&) = delete;
    SampleAPI& operator=(const SampleAPI&) = delete;

    const std::string& baseURL() const { return baseURL_; } // http://127.0.0.1:PORT/youtube/v3/
    std::string origin() const;                             // http://127.0.0.1:PORT
    const std::string& apiKey() const { return apiKey_; }
    pid_t pid() const { return pid_; }

    // POST /_control?query, e.g. "latency_ms=100&fault=reset"; returns the switches now in force.
    platform::JSON control(const std::string& query) const;
    platform::JSON stats() const;    // requests per route
    platform::JSON requests() const; // every API request received, in order, keys redacted
    int count(const std::string& route) const;
    // Blocks until the server has counted route count times (at most 30 s); false if it never did.
    bool waitFor(const std::string& route, int count = 1) const;

private:
    platform::JSON get(const std::string& path) const;

    pid_t pid_ = -1;
    int lifeline_ = -1;
    std::string baseURL_;
    std::string apiKey_;
};

} // namespace tftest
