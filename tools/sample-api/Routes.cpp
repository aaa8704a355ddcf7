#include "Routes.h"

#include "platform/foundation/MarkupEscaping.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/WholeNumber.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace tallyfern::sampleapi {

using platform::JSON;

namespace {

constexpr const char* apiPrefix = "/youtube/v3/";
constexpr const char* avatarPrefix = "/avatars/";

HttpResponse json(int status, const JSON& body) {
    HttpResponse response;
    response.status = status;
    response.body = body.dump(2, ' ', false, JSON::error_handler_t::replace) + "\n";
    return response;
}

// The API's error body.
HttpResponse apiError(int code, const std::string& message, const std::string& domain,
                      const std::string& reason, const std::string& status) {
    JSON detail = JSON::object();
    detail["message"] = message;
    detail["domain"] = domain;
    detail["reason"] = reason;
    JSON error = JSON::object();
    error["code"] = code;
    error["message"] = message;
    error["errors"] = JSON::array({detail});
    error["status"] = status;
    JSON body = JSON::object();
    body["error"] = error;
    return json(code, body);
}

HttpResponse statusError(int code) {
    switch (code) {
    case 400:
        return apiError(code, "Bad Request", "global", "badRequest", "INVALID_ARGUMENT");
    case 401:
        return apiError(code, "Request is missing required authentication credential.", "global", "required",
                        "UNAUTHENTICATED");
    case 403:
        return apiError(code, "The caller does not have permission", "global", "forbidden",
                        "PERMISSION_DENIED");
    case 404:
        return apiError(code, "Requested entity was not found.", "global", "notFound", "NOT_FOUND");
    case 429:
        return apiError(code, "Resource has been exhausted.", "global", "rateLimitExceeded",
                        "RESOURCE_EXHAUSTED");
    case 500:
        return apiError(code, "Internal error encountered.", "global", "backendError", "INTERNAL");
    case 503:
        return apiError(code, "The service is currently unavailable.", "global", "backendError",
                        "UNAVAILABLE");
    default:
        return apiError(code, reasonPhrase(code), "global", "backendError", "UNKNOWN");
    }
}

HttpResponse invalidParameter(const std::string& message) {
    return apiError(400, message, "youtube.parameter", "invalidParameter", "INVALID_ARGUMENT");
}

std::string etagOf(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : text)
        hash = (hash ^ c) * 0x100000001b3ULL;
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "s%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = std::min(text.find(separator, start), text.size());
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool hasPart(const std::vector<std::string>& parts, const std::string& part) {
    return std::find(parts.begin(), parts.end(), part) != parts.end();
}

JSON pageInfo(std::size_t total, std::size_t perPage) {
    JSON info = JSON::object();
    info["totalResults"] = total;
    info["resultsPerPage"] = perPage;
    return info;
}

// The target as received, with the key's value replaced, so that the log never holds a key.
std::string redactedTarget(const HttpRequest& request) {
    if (request.rawQuery.empty())
        return request.target;
    std::string query;
    for (const auto& pair : split(request.rawQuery, '&')) {
        auto name = pair.substr(0, pair.find('='));
        query +=
            (query.empty() ? "" : "&") + (platform::percentDecode(name) == "key" ? name + "=REDACTED" : pair);
    }
    return request.path + "?" + query;
}

} // namespace

std::string routeOf(const HttpRequest& request) {
    if (request.path == std::string(apiPrefix) + "search")
        return "search";
    if (request.path == std::string(apiPrefix) + "channels") {
        auto parts = split(request.parameter("part").value_or(""), ',');
        if (hasPart(parts, "statistics") && !hasPart(parts, "snippet"))
            return "statistics";
        return request.parameter("forHandle") ? "channels.forHandle" : "channels.id";
    }
    if (request.path.rfind(avatarPrefix, 0) == 0)
        return "avatars";
    if (request.path.rfind(Board::prefix, 0) == 0)
        return "board";
    if (request.path == "/track")
        return "track";
    return "other";
}

Routes::Routes(const Catalogue& catalogue, std::string apiKey, std::string origin, Switches& switches,
               Avatars& avatars, Board& board, Track& track)
    : catalogue_(catalogue), apiKey_(std::move(apiKey)), origin_(std::move(origin)), switches_(switches),
      avatars_(avatars), board_(board), track_(track) {}

Reply Routes::handle(const HttpRequest& request) {
    if (request.path == "/_control")
        return control(request);
    if (request.path == "/_stats" || request.path == "/_requests" || request.path == "/_track") {
        if (request.method != "GET")
            return {json(405, {{"error", "use GET"}})};
        if (request.path == "/_track")
            return {json(200, track_.summary())};
        return {json(200, request.path == "/_stats" ? switches_.stats() : switches_.requests())};
    }
    if (request.path == "/_wait")
        return wait(request);
    if (request.path == "/_echo")
        return {json(200, echo(request))};
    if (request.path == "/_redirect")
        return redirect(request);
    if (request.path.rfind(apiPrefix, 0) == 0)
        return api(request, routeOf(request));
    if (request.path.rfind(avatarPrefix, 0) == 0)
        return avatar(request);
    if (auto route = routeOf(request); route == "board" || route == "track")
        return service(request, route);
    return {apiError(404, "Not Found", "global", "notFound", "NOT_FOUND")};
}

Reply Routes::control(const HttpRequest& request) {
    if (request.method != "POST")
        return {json(405, {{"error", "use POST"}})};
    if (auto problem = switches_.apply(request.parameters))
        return {json(400, {{"error", *problem}})};
    return {json(200, switches_.stateJSON())};
}

Reply Routes::wait(const HttpRequest& request) const {
    auto count = platform::parseWholeNumber<int>(request.parameter("count").value_or("1"));
    auto timeout = platform::parseWholeNumber<int>(request.parameter("timeout_ms").value_or("10000"));
    auto route = request.parameter("route");
    if (!route || !count || !timeout || *timeout < 0 || *timeout > 600'000)
        return {json(400, {{"error", "expected route=NAME, count=N and timeout_ms=MS"}})};
    bool reached = switches_.waitFor(*route, *count, *timeout);
    return {json(reached ? 200 : 408, switches_.stats())};
}

JSON Routes::echo(const HttpRequest& request) const {
    JSON headers = JSON::object();
    for (const auto& [name, value] : request.headers)
        headers[name] = value;
    JSON reply = JSON::object();
    reply["method"] = request.method;
    reply["target"] = redactedTarget(request);
    reply["headers"] = headers;
    reply["body"] = request.body;
    return reply;
}

Reply Routes::redirect(const HttpRequest& request) const {
    auto to = request.parameter("to");
    if (!to || to->find_first_of("\r\n") != std::string::npos)
        return {json(400, {{"error", "expected to=ADDRESS"}})};
    HttpResponse response = json(302, {{"location", *to}});
    response.location = *to;
    return {response};
}

void Routes::record(const HttpRequest& request, const std::string& route) const {
    JSON parameters = JSON::object();
    for (const auto& [name, value] : request.parameters)
        if (name != "key")
            parameters[name] = value;
    JSON entry = JSON::object();
    entry["route"] = route;
    entry["method"] = request.method;
    entry["target"] = redactedTarget(request);
    entry["parameters"] = parameters;
    auto bundle = request.header("X-Ios-Bundle-Identifier");
    entry["bundleIdentifier"] = bundle ? JSON(*bundle) : JSON(nullptr);
    // The board checks its own key, which travels in a header; the log only says whether one came.
    entry["keyAccepted"] =
        route == "board" ? request.header("X-Board-Key").has_value() : request.parameter("key") == apiKey_;
    switches_.record(route, entry);
}

Reply Routes::withSwitches(HttpResponse response, const SwitchState& state) const {
    Reply reply{std::move(response)};
    reply.latencyMs = state.latencyMs;
    switch (state.fault) {
    case Fault::reset:
        reply.delivery = Delivery::reset;
        break;
    case Fault::truncate:
        reply.delivery = Delivery::truncate;
        break;
    case Fault::hang:
        reply.delivery = Delivery::hang;
        break;
    case Fault::garbage:
        reply.delivery = Delivery::garbage;
        break;
    case Fault::notJSON:
        // A page such as a captive portal or a proxy sends; a forced status stays.
        reply.response.contentType = "text/html; charset=UTF-8";
        reply.response.body = "<!DOCTYPE html><html><body><p>Temporarily unavailable</p></body></html>\n";
        break;
    case Fault::none:
        break;
    }
    return reply;
}

Reply Routes::api(const HttpRequest& request, const std::string& route) {
    record(request, route);
    SwitchState state = switches_.stateFor(route);
    if (state.status >= 400)
        return withSwitches(statusError(state.status), state);

    auto key = request.parameter("key");
    HttpResponse response;
    if (!key) {
        response =
            apiError(403,
                     "Method doesn't allow unregistered callers (callers without established identity). "
                     "Please use API Key or other form of API consumer identity to call this API.",
                     "global", "forbidden", "PERMISSION_DENIED");
    } else if (*key != apiKey_) {
        response = apiError(400, "API key not valid. Please pass a valid API key.", "global", "badRequest",
                            "INVALID_ARGUMENT");
    } else if (state.quotaExceeded) {
        response = apiError(403,
                            "The request cannot be completed because you have exceeded your "
                            "<a href=\"/youtube/v3/getting-started#quota\">quota</a>.",
                            "youtube.quota", "quotaExceeded", "PERMISSION_DENIED");
    } else if (route == "search") {
        response = search(request);
    } else if (route == "other") {
        response = apiError(404, "Not Found", "global", "notFound", "NOT_FOUND");
    } else {
        response = channels(request);
    }
    if (state.status > 0)
        response.status = state.status;
    return withSwitches(std::move(response), state);
}

JSON Routes::thumbnails(const SampleChannel& channel) const {
    JSON all = JSON::object();
    for (auto [name, size] : {std::pair{"default", 88}, {"medium", 176}, {"high", 240}}) {
        JSON thumbnail = JSON::object();
        thumbnail["url"] = origin_ + avatarPrefix + channel.id + ".jpg?s=" + std::to_string(size);
        thumbnail["width"] = size;
        thumbnail["height"] = size;
        all[name] = thumbnail;
    }
    return all;
}

HttpResponse Routes::search(const HttpRequest& request) const {
    if (!hasPart(split(request.parameter("part").value_or(""), ','), "snippet"))
        return apiError(400, "Required parameter: part", "global", "required", "INVALID_ARGUMENT");
    if (request.parameter("type").value_or("channel") != "channel")
        return invalidParameter("This server answers searches of type channel only.");
    auto maxResults = platform::parseWholeNumber<int>(request.parameter("maxResults").value_or("5"));
    if (!maxResults || *maxResults < 0 || *maxResults > 50)
        return invalidParameter("Invalid value for parameter maxResults.");

    auto found = catalogue_.search(request.parameter("q").value_or(""));
    JSON items = JSON::array();
    for (std::size_t i = 0; i < found.size() && i < static_cast<std::size_t>(*maxResults); ++i) {
        const SampleChannel& channel = *found[i];
        JSON snippet = JSON::object();
        snippet["publishedAt"] = channel.publishedAt;
        snippet["channelId"] = channel.id;
        snippet["title"] = platform::escapeMarkup(channel.title, "&#39;");
        snippet["description"] = platform::escapeMarkup(channel.description, "&#39;");
        snippet["thumbnails"] = thumbnails(channel);
        snippet["channelTitle"] = platform::escapeMarkup(channel.title, "&#39;");
        snippet["liveBroadcastContent"] = "none";
        snippet["publishTime"] = channel.publishedAt;
        JSON item = JSON::object();
        item["kind"] = "youtube#searchResult";
        item["etag"] = etagOf("search" + channel.id);
        item["id"] = {{"kind", "youtube#channel"}, {"channelId", channel.id}};
        item["snippet"] = snippet;
        items.push_back(item);
    }
    JSON reply = JSON::object();
    reply["kind"] = "youtube#searchListResponse";
    reply["etag"] = etagOf(request.target);
    reply["regionCode"] = "US";
    reply["pageInfo"] = pageInfo(found.size(), static_cast<std::size_t>(*maxResults));
    reply["items"] = items;
    return json(200, reply);
}

HttpResponse Routes::channels(const HttpRequest& request) const {
    auto parts = split(request.parameter("part").value_or(""), ',');
    if (parts.empty())
        return apiError(400, "Required parameter: part", "global", "required", "INVALID_ARGUMENT");
    for (const auto& part : parts)
        if (part != "id" && part != "snippet" && part != "statistics")
            return invalidParameter("This server does not provide the part " + part + ".");
    auto ids = request.parameter("id");
    auto handle = request.parameter("forHandle");
    if (ids.has_value() == handle.has_value())
        return invalidParameter("Exactly one of the filters id and forHandle is expected.");

    std::vector<const SampleChannel*> found;
    if (handle) {
        if (auto* channel = catalogue_.byHandle(*handle))
            found.push_back(channel);
    } else {
        for (const auto& id : split(*ids, ','))
            if (auto* channel = catalogue_.byId(id))
                found.push_back(channel);
    }

    JSON items = JSON::array();
    for (const SampleChannel* channel : found) {
        JSON item = JSON::object();
        item["kind"] = "youtube#channel";
        item["etag"] = etagOf("channel" + channel->id + request.rawQuery);
        item["id"] = channel->id;
        if (hasPart(parts, "snippet")) {
            JSON snippet = JSON::object();
            snippet["title"] = channel->title;
            snippet["description"] = channel->description;
            snippet["customUrl"] = channel->handle;
            snippet["publishedAt"] = channel->publishedAt;
            snippet["thumbnails"] = thumbnails(*channel);
            snippet["localized"] = {{"title", channel->title}, {"description", channel->description}};
            snippet["country"] = channel->country;
            item["snippet"] = snippet;
        }
        if (hasPart(parts, "statistics")) {
            JSON statistics = JSON::object();
            statistics["viewCount"] = channel->viewCount;
            if (!channel->hiddenSubscriberCount)
                statistics["subscriberCount"] = channel->subscriberCount;
            statistics["hiddenSubscriberCount"] = channel->hiddenSubscriberCount;
            statistics["videoCount"] = channel->videoCount;
            item["statistics"] = statistics;
        }
        items.push_back(item);
    }
    JSON reply = JSON::object();
    reply["kind"] = "youtube#channelListResponse";
    reply["etag"] = etagOf(request.target);
    reply["pageInfo"] = pageInfo(found.size(), 5);
    // Like the real API, a reply that matches nothing has no "items" at all.
    if (!items.empty())
        reply["items"] = items;
    return json(200, reply);
}

Reply Routes::avatar(const HttpRequest& request) {
    record(request, "avatars");
    SwitchState state = switches_.stateFor("avatars");
    if (state.status >= 400)
        return withSwitches(statusError(state.status), state);
    std::string name = request.path.substr(std::string(avatarPrefix).size());
    const SampleChannel* channel = nullptr;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0)
        channel = catalogue_.byId(name.substr(0, name.size() - 4));
    auto size = platform::parseWholeNumber<int>(request.parameter("s").value_or("240"));
    if (!channel || !size)
        return withSwitches(apiError(404, "Not Found", "global", "notFound", "NOT_FOUND"), state);
    auto bytes = avatars_.jpeg(*channel, *size);
    if (!bytes)
        return withSwitches(statusError(500), state);
    HttpResponse response;
    response.contentType = "image/jpeg";
    response.body = std::move(*bytes);
    if (state.status > 0)
        response.status = state.status;
    return withSwitches(std::move(response), state);
}

Reply Routes::service(const HttpRequest& request, const std::string& route) {
    record(request, route);
    SwitchState state = switches_.stateFor(route);
    HttpResponse response = route == "board" ? board_.handle(request) : track_.handle(request);
    // A forced status replaces the reply after the service took the request, as a reply lost on
    // the way back would.
    if (state.status > 0) {
        response.status = state.status;
        if (state.status >= 400)
            response.body = statusError(state.status).body;
    }
    return withSwitches(std::move(response), state);
}

} // namespace tallyfern::sampleapi
