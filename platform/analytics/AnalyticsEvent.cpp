/*
 * Converts analytics values and events to JSON and back. A value holds a string, a bool, a 64-bit
 * integer or a list of strings. An event's `json` is its stored form, which `fromJSON` reads back.
 * `trackJSON` is the send form, which adds a token, a distinct ID, the time in milliseconds and
 * `$insert_id` to the properties. The stream operators print the stored form.
 */
#include "AnalyticsEvent.h"

#include <cmath>

namespace platform {

JSON AnalyticsValue::json() const {
    return std::visit([](const auto& v) { return JSON(v); }, value);
}

// Only integer numbers are kept. Floats, nulls, objects and arrays that contain any non-string
// give none, and an empty array becomes an empty list.
std::optional<AnalyticsValue> AnalyticsValue::fromJSON(const JSON& json) {
    if (json.is_string())
        return AnalyticsValue(json.get<std::string>());
    if (json.is_boolean())
        return AnalyticsValue(json.get<bool>());
    if (json.is_number_integer())
        return AnalyticsValue(json.get<std::int64_t>());
    if (json.is_array()) {
        List texts;
        for (const auto& element : json) {
            if (!element.is_string())
                return std::nullopt;
            texts.push_back(element.get<std::string>());
        }
        return AnalyticsValue(std::move(texts));
    }
    return std::nullopt;
}

// Properties are a sequence of pairs, so a key can appear twice; this returns the first match by a
// linear scan. The pointer points into `properties` and is valid only while that sequence is
// unchanged.
const AnalyticsValue* findProperty(const AnalyticsProperties& properties, const std::string& key) {
    for (const auto& [name, value] : properties)
        if (name == key)
            return &value;
    return nullptr;
}

// Time is kept in seconds since 1970, as stored, and `fromJSON` reads the same four keys.
JSON AnalyticsEvent::json() const {
    JSON props = JSON::object();
    for (const auto& [key, value] : properties)
        props[key] = value.json();
    return JSON{
        {"event", name}, {"properties", props}, {"time", time.timeIntervalSince1970}, {"insertId", insertId}};
}

// The four fixed keys are written after the event's own properties, so they replace any property
// with the same name. Time is rounded to whole milliseconds: 12.3456 s becomes 12346.
JSON AnalyticsEvent::trackJSON(const std::string& token, const std::string& distinctId) const {
    JSON props = JSON::object();
    for (const auto& [key, value] : properties)
        props[key] = value.json();
    props["token"] = token;
    props["time"] = static_cast<std::int64_t>(std::llround(time.timeIntervalSince1970 * 1000));
    props["distinct_id"] = distinctId;
    props["$insert_id"] = insertId;
    return JSON{{"event", name}, {"properties", props}};
}

// All four keys must be present with the right types; `time` accepts integers as well as floats.
// If any single property cannot be read, the whole event gives none.
std::optional<AnalyticsEvent> AnalyticsEvent::fromJSON(const JSON& json) {
    if (!json.is_object())
        return std::nullopt;
    auto name = json.find("event");
    auto props = json.find("properties");
    auto time = json.find("time");
    auto insertId = json.find("insertId");
    if (name == json.end() || !name->is_string() || props == json.end() || !props->is_object() ||
        time == json.end() || !time->is_number() || insertId == json.end() || !insertId->is_string())
        return std::nullopt;
    AnalyticsEvent event{name->get<std::string>(), {}, {time->get<double>()}, insertId->get<std::string>()};
    for (const auto& [key, value] : props->items()) {
        auto property = AnalyticsValue::fromJSON(value);
        if (!property)
            return std::nullopt;
        event.properties.emplace_back(key, std::move(*property));
    }
    return event;
}

std::ostream& operator<<(std::ostream& out, const AnalyticsValue& value) {
    return out << encodeJSON(value.json());
}

std::ostream& operator<<(std::ostream& out, const AnalyticsEvent& event) {
    return out << encodeJSON(event.json());
}

} // namespace platform
