#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/JSON.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class URLSession;

// One request on the board, as the service answers it for this user.
struct FeatureRequest {
    std::string id;
    std::string title;
    std::string description;
    int votes = 0;
    bool voted = false; // by this user

    bool operator==(const FeatureRequest&) const = default;
};

// What went wrong talking to the board's service. The message never holds the key.
class FeatureBoardError : public Error {
public:
    enum Code {
        notConfigured = 1, // no endpoint or no key
        unauthorized,      // the service refused the key (401, 403)
        rejected,          // the service refused the request (another 4xx), e.g. an empty title
        serverFailure,     // a 5xx
        malformedReply,    // a reply that is not the API's JSON
        transport,         // no complete reply (see the URL session's errors)
    };

    FeatureBoardError(Code code, std::string message) : code_(code), message_(std::move(message)) {}

    Code errorCode() const { return code_; }
    std::string domain() const override { return "FeatureBoardErrorDomain"; }
    int code() const override { return code_; }
    std::string localizedDescription() const override { return message_; }

private:
    Code code_;
    std::string message_;
};

// A blocking client of the board's HTTPS service (the API in platform/app/README.md), for
// background tasks. Every call sends the key in X-Board-Key and the user's id in X-Board-User, and
// throws FeatureBoardError.
class FeatureBoardClient {
public:
    static constexpr double timeoutInterval = 20;
    // Far above a board of a few hundred requests; a longer reply is a fault.
    static constexpr std::size_t maximumReplyBytes = 1024 * 1024;

    // endpoint: the address the routes hang under, e.g. "https://board.example/v1/".
    FeatureBoardClient(std::string endpoint, std::string key, std::string userId);

    // Most votes first.
    std::vector<FeatureRequest> requests() const;
    FeatureRequest add(const std::string& title, const std::string& description,
                       const std::optional<std::string>& email = std::nullopt) const;
    FeatureRequest vote(const std::string& requestId) const;
    FeatureRequest takeBackVote(const std::string& requestId) const;
    void updateUser(const std::string& name) const;

private:
    JSON call(const std::string& method, const std::string& path, const std::optional<JSON>& body) const;

    std::string endpoint_;
    std::string key_;
    std::string userId_;
};

} // namespace platform
