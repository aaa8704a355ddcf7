#pragma once

#include "platform/foundation/Data.h"
#include "platform/foundation/URL.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// One HTTP request: where, how, with which headers and body, and how long it may take.
struct URLRequest {
    // The session keeps no HTTP cache of its own, so every policy loads from the network; the
    // policy is carried so that callers can state what they want.
    enum class CachePolicy { useProtocolCachePolicy, reloadIgnoringLocalCacheData };

    static constexpr double defaultTimeoutInterval = 60;
    // Enough for a picture of a few megabytes; replies known to be small ask for less.
    static constexpr std::size_t defaultMaximumBodyBytes = 8 * 1024 * 1024;

    explicit URLRequest(URL url, CachePolicy cachePolicy = CachePolicy::useProtocolCachePolicy,
                        double timeoutInterval = defaultTimeoutInterval)
        : url(std::move(url)), cachePolicy(cachePolicy), timeoutInterval(timeoutInterval) {}

    URL url;
    CachePolicy cachePolicy;
    // Seconds for the whole exchange, from connecting to the last byte of the body.
    double timeoutInterval;
    std::string httpMethod = "GET";
    std::optional<Data> httpBody;
    // A longer body (announced or received) fails the request with dataLengthExceedsMaximum.
    std::size_t maximumBodyBytes = defaultMaximumBodyBytes;

    // Replaces any earlier value of the field (names compare without regard to case).
    void setValue(const std::string& value, const std::string& field);
    void addValue(const std::string& value, const std::string& field);
    std::optional<std::string> value(const std::string& field) const;
    const std::vector<std::pair<std::string, std::string>>& allHTTPHeaderFields() const { return headers_; }

private:
    std::vector<std::pair<std::string, std::string>> headers_;
};

} // namespace platform
