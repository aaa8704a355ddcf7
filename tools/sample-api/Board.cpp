#include "Board.h"

#include <algorithm>
#include <optional>

namespace tallyfern::sampleapi {

using platform::JSON;

namespace {

constexpr std::size_t longestTitle = 120;
constexpr std::size_t longestDescription = 2000;
constexpr std::size_t longestName = 100;

HttpResponse reply(int status, const JSON& body) {
    HttpResponse response;
    response.status = status;
    response.body = body.dump(2, ' ', false, JSON::error_handler_t::replace) + "\n";
    return response;
}

// {name: value}, spelled out: a braced list of one pair would make an array.
JSON member(const char* name, JSON value) {
    JSON object = JSON::object();
    object[name] = std::move(value);
    return object;
}

HttpResponse error(int status, const std::string& code, const std::string& message) {
    JSON detail = JSON::object();
    detail["code"] = code;
    detail["message"] = message;
    return reply(status, member("error", detail));
}

struct Sample {
    const char* title;
    const char* description;
    int votes;
};

const Sample samples[] = {
    {"Lock-screen widget for views", "Show a channel's total views on the lock screen, not only subscribers.",
     41},
    {"Daily growth graph", "A small chart in the large widget with the subscriber count of the last 30 days.",
     37},
    {"Compare two channels", "One widget with two channels side by side, to follow a friend or a rival.", 23},
    {"Refresh every 15 minutes", "A faster refresh for the days a video takes off.", 19},
    {"Milestone sound", "Play a short sound with the milestone notification, like confetti for the ears.",
     12},
    {"Export counts as CSV", "Save the figures the app has seen, to keep a record in a spreadsheet.", 8},
    {"Shorts views", "Show how many views the channel's Shorts had this week.", 5},
};

std::vector<std::string> pathParts(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        auto end = std::min(path.find('/', start), path.size());
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The body as a JSON object, or none.
std::optional<JSON> objectBody(const HttpRequest& request) {
    try {
        JSON body = platform::parseJSON(request.body);
        if (body.is_object())
            return body;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<std::string> textField(const JSON& body, const char* name) {
    auto field = body.find(name);
    if (field == body.end() || !field->is_string())
        return std::nullopt;
    return field->get<std::string>();
}

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

Board::Board(std::string key) : key_(std::move(key)) {
    for (const auto& sample : samples)
        requests_.push_back(
            {"req-" + std::to_string(nextId_++), sample.title, sample.description, sample.votes, {}});
}

HttpResponse Board::handle(const HttpRequest& request) {
    auto key = request.header("X-Board-Key");
    if (!key || key->empty())
        return error(401, "unauthorized", "The board key is missing.");
    if (!key_.empty() && *key != key_)
        return error(403, "forbidden", "The board key is not valid.");
    auto user = request.header("X-Board-User").value_or("");

    auto parts = pathParts(request.path.substr(std::string(prefix).size()));
    const std::string& method = request.method;
    if (parts.size() == 1 && parts[0] == "requests") {
        if (method == "GET")
            return list(user);
        if (method == "POST")
            return add(request, user);
    } else if (parts.size() == 3 && parts[0] == "requests" && parts[2] == "vote") {
        if (method == "POST" || method == "DELETE")
            return vote(parts[1], user, method == "POST");
    } else if (parts.size() == 2 && parts[0] == "users") {
        if (method == "PUT")
            return updateUser(request, parts[1]);
    } else {
        return error(404, "not_found", "No such route.");
    }
    return error(405, "method_not_allowed", "The route does not take " + method + ".");
}

JSON Board::json(const Request& request, const std::string& user) const {
    JSON item = JSON::object();
    item["id"] = request.id;
    item["title"] = request.title;
    item["description"] = request.description;
    item["votes"] = request.sampleVotes + static_cast<int>(request.voters.size());
    item["voted"] = !user.empty() && request.voters.count(user) > 0;
    return item;
}

HttpResponse Board::list(const std::string& user) const {
    std::lock_guard lock(mutex_);
    JSON items = JSON::array();
    for (const auto& request : requests_)
        items.push_back(json(request, user));
    std::stable_sort(items.begin(), items.end(), [](const JSON& a, const JSON& b) {
        return a["votes"].get<int>() > b["votes"].get<int>();
    });
    return reply(200, member("requests", items));
}

HttpResponse Board::add(const HttpRequest& request, const std::string& user) {
    auto body = objectBody(request);
    if (!body)
        return error(400, "bad_request", "Expected a JSON object.");
    auto title = textField(*body, "title");
    auto description = textField(*body, "description").value_or("");
    if (!title || blank(*title))
        return error(422, "invalid_request", "A request needs a title.");
    if (title->size() > longestTitle || description.size() > longestDescription)
        return error(422, "invalid_request", "The title or the description is too long.");
    std::lock_guard lock(mutex_);
    Request added{"req-" + std::to_string(nextId_++), *title, description, 0, {}};
    // Whoever asks for a feature wants it.
    if (!user.empty())
        added.voters.insert(user);
    requests_.push_back(added);
    return reply(201, member("request", json(added, user)));
}

HttpResponse Board::vote(const std::string& id, const std::string& user, bool up) {
    if (user.empty())
        return error(400, "bad_request", "Votes need the user in X-Board-User.");
    std::lock_guard lock(mutex_);
    auto found =
        std::find_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.id == id; });
    if (found == requests_.end())
        return error(404, "not_found", "No request with that id.");
    if (up)
        found->voters.insert(user);
    else
        found->voters.erase(user);
    return reply(200, member("request", json(*found, user)));
}

HttpResponse Board::updateUser(const HttpRequest& request, const std::string& user) {
    auto body = objectBody(request);
    if (!body)
        return error(400, "bad_request", "Expected a JSON object.");
    auto name = textField(*body, "name");
    if (!name || name->size() > longestName)
        return error(422, "invalid_request", "A user needs a name of at most 100 bytes.");
    std::lock_guard lock(mutex_);
    userNames_[user] = *name;
    JSON record = JSON::object();
    record["id"] = user;
    record["name"] = *name;
    return reply(200, member("user", record));
}

} // namespace tallyfern::sampleapi
