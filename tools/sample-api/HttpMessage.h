#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tallyfern::sampleapi {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;
    std::string target; // as received: path and query, still encoded
    std::string path;
    std::string rawQuery;
    std::string version;
    Fields headers;
    Fields parameters; // the query, decoded ("+" is a space)
    std::string body;

    std::optional<std::string> header(const std::string& name) const;
    std::optional<std::string> parameter(const std::string& name) const;
    bool keepAlive() const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json; charset=UTF-8";
    std::string body;
    std::string location; // sent as Location when not empty

    // The status line and header fields, ending with the empty line.
    std::string head(bool keepAlive, std::size_t contentLength) const;
};

enum class ParseResult { complete, incomplete, malformed, tooLarge };

// Reads one request head (request line and header fields) from the start of buffer. On complete,
// headLength is the number of bytes it took, blank line included.
ParseResult parseRequestHead(const std::string& buffer, HttpRequest& request, std::size_t& headLength);

Fields decodeQuery(const std::string& query);
std::string reasonPhrase(int status);
bool sameText(const std::string& a, const std::string& b); // ASCII, ignoring case

} // namespace tallyfern::sampleapi
