#include "HttpMessage.h"

#include "platform/foundation/URL.h"

#include <algorithm>
#include <cctype>

namespace tallyfern::sampleapi {

namespace {

constexpr std::size_t largestHead = 64 * 1024;

std::string trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isToken(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) ||
               std::string("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string::npos;
    });
}

std::optional<std::string> find(const Fields& fields, const std::string& name) {
    for (const auto& [key, value] : fields)
        if (sameText(key, name))
            return value;
    return std::nullopt;
}

} // namespace

bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::optional<std::string> HttpRequest::header(const std::string& name) const {
    return find(headers, name);
}

std::optional<std::string> HttpRequest::parameter(const std::string& name) const {
    // Query names are case-sensitive.
    for (const auto& [key, value] : parameters)
        if (key == name)
            return value;
    return std::nullopt;
}

bool HttpRequest::keepAlive() const {
    auto connection = header("Connection");
    if (version == "HTTP/1.0")
        return connection && sameText(*connection, "keep-alive");
    return !connection || !sameText(*connection, "close");
}

std::string HttpResponse::head(bool keepAlive, std::size_t contentLength) const {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    text += "Content-Type: " + contentType + "\r\n";
    text += "Content-Length: " + std::to_string(contentLength) + "\r\n";
    text += "Cache-Control: private, max-age=0\r\n";
    if (!location.empty())
        text += "Location: " + location + "\r\n";
    text += std::string("Connection: ") + (keepAlive ? "keep-alive" : "close") + "\r\n\r\n";
    return text;
}

Fields decodeQuery(const std::string& query) {
    Fields fields;
    std::size_t start = 0;
    while (start < query.size()) {
        auto end = std::min(query.find('&', start), query.size());
        std::string pair = query.substr(start, end - start);
        std::replace(pair.begin(), pair.end(), '+', ' ');
        if (!pair.empty()) {
            auto equals = pair.find('=');
            if (equals == std::string::npos)
                fields.emplace_back(platform::percentDecode(pair), "");
            else
                fields.emplace_back(platform::percentDecode(pair.substr(0, equals)),
                                    platform::percentDecode(pair.substr(equals + 1)));
        }
        start = end + 1;
    }
    return fields;
}

ParseResult parseRequestHead(const std::string& buffer, HttpRequest& request, std::size_t& headLength) {
    // Every method starts with a capital letter; anything else (a TLS hello, say) is no HTTP at all,
    // and waiting for a blank line that never comes would only stall the client.
    if (!buffer.empty() && !(buffer[0] >= 'A' && buffer[0] <= 'Z'))
        return ParseResult::malformed;
    auto end = buffer.find("\r\n\r\n");
    if (end == std::string::npos)
        return buffer.size() > largestHead ? ParseResult::tooLarge : ParseResult::incomplete;
    if (end > largestHead)
        return ParseResult::tooLarge;
    headLength = end + 4;

    std::vector<std::string> lines;
    for (std::size_t start = 0; start < end;) {
        auto lineEnd = std::min(buffer.find("\r\n", start), end);
        lines.push_back(buffer.substr(start, lineEnd - start));
        start = lineEnd + 2;
    }
    if (lines.empty())
        return ParseResult::malformed;

    HttpRequest parsed;
    const std::string& line = lines.front();
    auto firstSpace = line.find(' ');
    auto secondSpace = firstSpace == std::string::npos ? std::string::npos : line.find(' ', firstSpace + 1);
    if (secondSpace == std::string::npos || line.find(' ', secondSpace + 1) != std::string::npos)
        return ParseResult::malformed;
    parsed.method = line.substr(0, firstSpace);
    parsed.target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    parsed.version = line.substr(secondSpace + 1);
    if (!isToken(parsed.method) || parsed.target.empty() || parsed.target[0] != '/' ||
        (parsed.version != "HTTP/1.1" && parsed.version != "HTTP/1.0"))
        return ParseResult::malformed;
    auto question = parsed.target.find('?');
    parsed.path = parsed.target.substr(0, question);
    if (question != std::string::npos)
        parsed.rawQuery = parsed.target.substr(question + 1);
    parsed.parameters = decodeQuery(parsed.rawQuery);

    for (std::size_t i = 1; i < lines.size(); ++i) {
        auto colon = lines[i].find(':');
        if (colon == std::string::npos || !isToken(lines[i].substr(0, colon)))
            return ParseResult::malformed;
        parsed.headers.emplace_back(lines[i].substr(0, colon), trimmed(lines[i].substr(colon + 1)));
    }
    request = std::move(parsed);
    return ParseResult::complete;
}

std::string reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

} // namespace tallyfern::sampleapi
