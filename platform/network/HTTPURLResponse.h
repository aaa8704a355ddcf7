#pragma once

#include "platform/foundation/URL.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// What the server answered, apart from the body: the final address after redirects, the status
// code and the header fields of the last response.
class HTTPURLResponse {
public:
    HTTPURLResponse(URL url, int statusCode, std::vector<std::pair<std::string, std::string>> headerFields)
        : url_(std::move(url)), statusCode_(statusCode), headerFields_(std::move(headerFields)) {}

    const URL& url() const { return url_; }
    int statusCode() const { return statusCode_; }
    const std::vector<std::pair<std::string, std::string>>& allHeaderFields() const { return headerFields_; }
    // The first field of that name, compared without regard to case.
    std::optional<std::string> value(const std::string& field) const;

private:
    URL url_;
    int statusCode_;
    std::vector<std::pair<std::string, std::string>> headerFields_;
};

} // namespace platform
