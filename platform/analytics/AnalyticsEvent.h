#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/JSON.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// One property value of an event: text, whole number, flag or list of texts.
struct AnalyticsValue {
    using List = std::vector<std::string>;

    AnalyticsValue(std::string text) : value(std::move(text)) {}
    AnalyticsValue(const char* text) : value(std::string(text)) {}
    AnalyticsValue(bool flag) : value(flag) {}
    template <std::integral Number>
    requires(!std::same_as<Number, bool>) AnalyticsValue(Number number)
        : value(static_cast<std::int64_t>(number)) {}
    AnalyticsValue(List texts) : value(std::move(texts)) {}

    JSON json() const;
    // None for JSON that is not one of the four kinds.
    static std::optional<AnalyticsValue> fromJSON(const JSON& json);

    bool operator==(const AnalyticsValue&) const = default;

    std::variant<std::string, std::int64_t, bool, List> value;
};

// A flat property map that keeps the order in which it was built.
using AnalyticsProperties = std::vector<std::pair<std::string, AnalyticsValue>>;

// The value of one property, or null.
const AnalyticsValue* findProperty(const AnalyticsProperties& properties, const std::string& key);

// An event as it waits in the queue and as it is sent.
struct AnalyticsEvent {
    std::string name;
    AnalyticsProperties properties;
    Date time;
    std::string insertId; // lets the server drop a batch it receives twice

    // The queue's form: {"event": name, "properties": {...}, "time": seconds since 1970,
    // "insertId": UUID}.
    JSON json() const;
    // The ingestion endpoint's form: {"event": name, "properties": {"token", "time" (milliseconds
    // since 1970), "distinct_id", "$insert_id", then the event's own}}. The four reserved names win
    // over properties of the same name.
    JSON trackJSON(const std::string& token, const std::string& distinctId) const;
    static std::optional<AnalyticsEvent> fromJSON(const JSON& json);
};

std::ostream& operator<<(std::ostream& out, const AnalyticsValue& value);
std::ostream& operator<<(std::ostream& out, const AnalyticsEvent& event);

} // namespace platform
