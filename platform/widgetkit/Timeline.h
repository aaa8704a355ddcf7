#pragma once

#include "WidgetFamily.h"
#include "platform/foundation/Date.h"
#include "platform/ui/geometry/Geometry.h"

#include <concepts>
#include <optional>
#include <ostream>
#include <vector>

namespace platform {

// When the host asks a provider for its next timeline.
class TimelineReloadPolicy {
public:
    enum class Kind { atEnd, after, never };

    // After the last entry's date.
    static TimelineReloadPolicy atEnd() { return {Kind::atEnd, {}}; }
    static TimelineReloadPolicy after(Date date) { return {Kind::after, date}; }
    // Only when a reload is requested.
    static TimelineReloadPolicy never() { return {Kind::never, {}}; }

    Kind kind() const { return kind_; }
    // For `after`.
    Date date() const { return date_; }

    bool operator==(const TimelineReloadPolicy&) const = default;

private:
    TimelineReloadPolicy(Kind kind, Date date) : kind_(kind), date_(date) {}
    Kind kind_;
    Date date_;
};

std::ostream& operator<<(std::ostream& out, const TimelineReloadPolicy& policy);

// An entry is a value with the date from which it is shown.
template <class E>
concept TimelineEntry = std::copyable<E> && requires(const E& entry) {
    { entry.date } -> std::convertible_to<Date>;
};

template <TimelineEntry Entry> struct Timeline {
    std::vector<Entry> entries;
    TimelineReloadPolicy policy = TimelineReloadPolicy::atEnd();
};

// What a request is for: the widget's family, whether it is a preview in the editor rather than a
// placed widget, and the widget's size in points.
struct TimelineProviderContext {
    WidgetFamily family = WidgetFamily::systemSmall;
    bool isPreview = false;
    CGSize displaySize = {};
};

// Gives a widget its entries. The host makes each request on a pool task, several widgets at the
// same time, so every call must be thread-safe; the calls block for as long as they need.
template <TimelineEntry EntryType, class IntentType> class AppIntentTimelineProvider {
public:
    using Entry = EntryType;
    using Intent = IntentType;

    virtual ~AppIntentTimelineProvider() = default;
    // Shown while nothing else is known; must not block.
    virtual Entry placeholder(const TimelineProviderContext& context) const = 0;
    // One entry for a preview or a quick look.
    virtual Entry snapshot(const Intent& configuration, const TimelineProviderContext& context) const = 0;
    virtual Timeline<Entry> timeline(const Intent& configuration,
                                     const TimelineProviderContext& context) const = 0;
};

} // namespace platform
