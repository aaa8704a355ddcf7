#include "Track.h"

#include <optional>

namespace tallyfern::sampleapi {

using platform::JSON;

namespace {

bool isProjectToken(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool isInsertId(const std::string& text) {
    return !text.empty() && text.size() <= 36 &&
           text.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-") ==
               std::string::npos;
}

bool isText(const JSON& object, const char* name) {
    auto field = object.find(name);
    return field != object.end() && field->is_string() && !field->get<std::string>().empty();
}

// What is wrong with one event, or none.
std::optional<std::string> problemWith(const JSON& event, const std::string& token) {
    if (!event.is_object() || !isText(event, "event"))
        return "every event needs a name in \"event\"";
    auto properties = event.find("properties");
    if (properties == event.end() || !properties->is_object())
        return "every event needs a \"properties\" object";
    if (!isText(*properties, "token") || !isProjectToken((*properties)["token"]))
        return "\"token\" must be a project token of 32 hexadecimal characters";
    if (!token.empty() && (*properties)["token"] != token)
        return "the project token is not this project's";
    auto time = properties->find("time");
    if (time == properties->end() || !time->is_number_integer() || time->get<std::int64_t>() <= 0)
        return "\"time\" must be milliseconds since 1970";
    if (!isText(*properties, "distinct_id"))
        return "\"distinct_id\" must be a text";
    if (!isText(*properties, "$insert_id") || !isInsertId((*properties)["$insert_id"]))
        return "\"$insert_id\" must be at most 36 letters, digits and dashes";
    return std::nullopt;
}

HttpResponse answer(bool verbose, int status, const std::optional<std::string>& problem) {
    HttpResponse response;
    response.status = status;
    if (verbose) {
        JSON body = {{"status", problem ? 0 : 1}, {"error", problem ? JSON(*problem) : JSON(nullptr)}};
        response.body = body.dump() + "\n";
    } else {
        response.contentType = "text/plain; charset=UTF-8";
        response.body = problem ? "0" : "1";
    }
    return response;
}

} // namespace

Track::Track(std::string token) : token_(std::move(token)) {}

HttpResponse Track::handle(const HttpRequest& request) {
    bool verbose = request.parameter("verbose") == "1";
    if (request.method != "POST")
        return answer(verbose, 405, "use POST");
    JSON batch;
    try {
        batch = platform::parseJSON(request.body);
    } catch (const std::exception&) {
        return answer(verbose, 400, "the body is not JSON");
    }
    if (!batch.is_array() || batch.empty() || batch.size() > largestBatch)
        return answer(verbose, 400, "expected a JSON array of 1 to 2000 events");
    for (std::size_t i = 0; i < batch.size(); ++i)
        if (auto problem = problemWith(batch[i], token_))
            return answer(verbose, 400, "event " + std::to_string(i) + ": " + *problem);

    std::lock_guard lock(mutex_);
    ++batches_;
    for (auto& event : batch) {
        if (!insertIds_.insert(event["properties"]["$insert_id"].get<std::string>()).second) {
            ++duplicates_;
            continue;
        }
        events_.push_back(std::move(event));
        if (events_.size() > keptEvents)
            events_.erase(events_.begin());
    }
    return answer(verbose, 200, std::nullopt);
}

JSON Track::summary() const {
    std::lock_guard lock(mutex_);
    JSON summary = JSON::object();
    summary["count"] = insertIds_.size();
    summary["batches"] = batches_;
    summary["duplicates"] = duplicates_;
    summary["events"] = events_;
    return summary;
}

} // namespace tallyfern::sampleapi
