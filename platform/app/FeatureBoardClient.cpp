/*
 * Talks to the board's HTTPS service with blocking requests and turns its JSON into FeatureRequest
 * values. Every route goes through call. It checks the endpoint and key, sends the headers, maps
 * transport errors and non-2xx replies to FeatureBoardError, and returns the reply only when it is
 * a JSON object. The route methods then take out the field they expect with field and text, decode
 * requests with decodeRequest, and throw malformedReply for any other shape.
 */
#include "platform/app/FeatureBoardClient.h"

#include "platform/network/URLSession.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

FeatureBoardError malformed(const std::string& what) {
    return FeatureBoardError(FeatureBoardError::malformedReply, "The board answered with " + what + ".");
}

// Returns a reference into object, so it is valid only while that JSON lives. A missing key throws
// malformedReply naming the key.
const JSON& field(const JSON& object, const char* name) {
    auto found = object.find(name);
    if (found == object.end())
        throw malformed(std::string("no \"") + name + "\"");
    return *found;
}

std::string text(const JSON& object, const char* name) {
    const JSON& value = field(object, name);
    if (!value.is_string())
        throw malformed(std::string("a \"") + name + "\" that is not a text");
    return value.get<std::string>();
}

// The vote count must be an integer from 0 to 1,000,000,000, which fits in int, so get<int> cannot
// overflow; voted must be a boolean. An empty id is refused because votes and replace look
// requests up by id.
FeatureRequest decodeRequest(const JSON& item) {
    if (!item.is_object())
        throw malformed("a request that is not an object");
    const JSON& votes = field(item, "votes");
    const JSON& voted = field(item, "voted");
    if (!votes.is_number_integer() || votes.get<std::int64_t>() < 0 ||
        votes.get<std::int64_t>() > 1'000'000'000 || !voted.is_boolean())
        throw malformed("a request with a bad vote count");
    FeatureRequest request{text(item, "id"), text(item, "title"), text(item, "description"), votes.get<int>(),
                           voted.get<bool>()};
    if (request.id.empty())
        throw malformed("a request without an id");
    return request;
}

// The service's error body, {"error": {"code", "message"}}, as an error of our own kind.
FeatureBoardError errorFor(int status, const Data& body) {
    // This default text names only the status. It is replaced by error.message when the body has
    // that shape; a body that is not JSON leaves it as it is.
    std::string message = "The board could not be reached (status " + std::to_string(status) + ").";
    try {
        JSON reply = parseJSON(body);
        if (reply.is_object() && reply.contains("error") && reply["error"].is_object() &&
            reply["error"].contains("message") && reply["error"]["message"].is_string())
            message = reply["error"]["message"].get<std::string>();
    } catch (const std::exception&) {
    }
    // Any status outside 200–299 reaches here, so a 304 counts as serverFailure just as a 500
    // does.
    if (status == 401 || status == 403)
        return FeatureBoardError(FeatureBoardError::unauthorized, message);
    if (status >= 400 && status < 500)
        return FeatureBoardError(FeatureBoardError::rejected, message);
    return FeatureBoardError(FeatureBoardError::serverFailure, message);
}

// Path segments are ids of the service's or of ours; anything else is escaped.
std::string segment(const std::string& text) {
    // Each byte that is not a letter, digit, '-', '_' or '.' becomes %XY, written in upper-case
    // hex from its high and low four bits. E.g. "a b" becomes "a%20b", and a multi-byte UTF-8
    // character becomes one escape per byte.
    static const char* hex = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
            escaped += static_cast<char>(c);
        else
            escaped += std::string("%") + hex[c >> 4] + hex[c & 15];
    }
    return escaped;
}

} // namespace

FeatureBoardClient::FeatureBoardClient(std::string endpoint, std::string key, std::string userId)
    : endpoint_(std::move(endpoint)), key_(std::move(key)), userId_(std::move(userId)) {
    if (!endpoint_.empty() && endpoint_.back() != '/')
        endpoint_ += '/';
}

JSON FeatureBoardClient::call(const std::string& method, const std::string& path,
                              const std::optional<JSON>& body) const {
    // Checked before any network use, so an unconfigured build fails at once with notConfigured.
    if (endpoint_.empty() || key_.empty())
        throw FeatureBoardError(FeatureBoardError::notConfigured, "The board is not set up in this build.");
    auto url = URL::string(endpoint_ + path);
    if (!url)
        throw FeatureBoardError(FeatureBoardError::notConfigured, "The board's address is not valid.");
    // Skips the local cache so lists and votes come from the service; the body limit caps how much
    // of a reply is read.
    URLRequest request(*url, URLRequest::CachePolicy::reloadIgnoringLocalCacheData, timeoutInterval);
    request.httpMethod = method;
    request.maximumBodyBytes = maximumReplyBytes;
    request.setValue("application/json", "Accept");
    request.setValue(key_, "X-Board-Key");
    request.setValue(userId_, "X-Board-User");
    if (body) {
        request.httpBody = encodeJSON(*body);
        request.setValue("application/json", "Content-Type");
    }
    // The pair needs a response value before the request runs; a successful call overwrites this
    // one.
    std::pair<Data, HTTPURLResponse> reply{Data(), HTTPURLResponse(*url, 0, {})};
    try {
        // Only the session's Error type is mapped to transport, and its message becomes the board
        // error's message.
        reply = URLSession::shared().data(request);
    } catch (const Error& error) {
        throw FeatureBoardError(FeatureBoardError::transport, error.localizedDescription());
    }
    int status = reply.second.statusCode();
    if (status < 200 || status >= 300)
        throw errorFor(status, reply.first);
    // Valid JSON that is not an object is also reported as malformed, since every route reads
    // named fields from the reply.
    try {
        JSON json = parseJSON(reply.first);
        if (!json.is_object())
            throw malformed("JSON that is not an object");
        return json;
    } catch (const DecodingError&) {
        throw malformed("a body that is not JSON");
    }
}

std::vector<FeatureRequest> FeatureBoardClient::requests() const {
    JSON reply = call("GET", "requests", std::nullopt);
    const JSON& items = field(reply, "requests");
    if (!items.is_array())
        throw malformed("a list that is not an array");
    std::vector<FeatureRequest> requests;
    for (const auto& item : items)
        requests.push_back(decodeRequest(item));
    // Stable, so requests with equal votes keep the service's order.
    std::stable_sort(requests.begin(), requests.end(),
                     [](const FeatureRequest& a, const FeatureRequest& b) { return a.votes > b.votes; });
    return requests;
}

FeatureRequest FeatureBoardClient::add(const std::string& title, const std::string& description,
                                       const std::optional<std::string>& email) const {
    JSON body = JSON::object();
    body["title"] = title;
    body["description"] = description;
    if (email)
        body["email"] = *email;
    // The created request comes back under "request"; its id and votes are the service's, not
    // anything taken from these arguments.
    return decodeRequest(field(call("POST", "requests", body), "request"));
}

FeatureRequest FeatureBoardClient::vote(const std::string& requestId) const {
    return decodeRequest(
        field(call("POST", "requests/" + segment(requestId) + "/vote", std::nullopt), "request"));
}

FeatureRequest FeatureBoardClient::takeBackVote(const std::string& requestId) const {
    return decodeRequest(
        field(call("DELETE", "requests/" + segment(requestId) + "/vote", std::nullopt), "request"));
}

void FeatureBoardClient::updateUser(const std::string& name) const {
    JSON body = JSON::object();
    body["name"] = name;
    // Only checks that the reply has a "user" field; its content is not read.
    field(call("PUT", "users/" + segment(userId_), body), "user");
}

} // namespace platform
