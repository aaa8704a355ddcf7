#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// An absolute address, parsed and normalised by libcurl's URL API.
class URL {
public:
    // None when the text is not an absolute URL with a scheme.
    static std::optional<URL> string(const std::string& text);
    static URL fileURL(const std::string& path);

    const std::string& absoluteString() const { return text_; }
    std::string scheme() const;
    std::string host() const;
    std::optional<int> port() const;
    std::string path() const;
    std::optional<std::string> query() const;

    bool operator==(const URL& other) const { return text_ == other.text_; }

private:
    explicit URL(std::string text) : text_(std::move(text)) {}
    std::string part(int which) const;
    std::string text_;
};

std::ostream& operator<<(std::ostream& out, const URL& url);

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;
    bool operator==(const URLQueryItem&) const = default;
};

// The parts of an address, changed one at a time and joined again.
class URLComponents {
public:
    static std::optional<URLComponents> fromURL(const URL& url);

    std::string scheme, host, path;
    std::optional<int> port;
    std::optional<std::string> percentEncodedQuery;

    // Replaces the query with these items, each name and value encoded as a query needs.
    void setQueryItems(const std::vector<URLQueryItem>& items);
    std::vector<URLQueryItem> queryItems() const;
    std::optional<URL> url() const;
};

// Percent-encodes every byte outside the unreserved set (A-Z a-z 0-9 - . _ ~), so the text can
// stand as one query value: a space becomes %20, and "&", "#", "+", "=" are encoded as well.
std::string percentEncodeQueryValue(const std::string& text);
// Percent-encodes what may not stand in a URL's query (the query-allowed set keeps the unreserved
// characters, "!$&'()*+,;=:@/?"): a space becomes %20, "&" and "=" stay.
std::string percentEncodeForQuery(const std::string& text);
std::string percentDecode(const std::string& text);

} // namespace platform
