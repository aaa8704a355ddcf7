#pragma once

#include "platform/foundation/Date.h"
#include "platform/ui/View.h"

#include <functional>

namespace platform {

// When a timeline redraws: at `start` and every `interval` seconds after it.
class TimelineSchedule {
public:
    static TimelineSchedule periodic(Date from, double by) { return {from, by}; }
    // At the start of every minute of the clock.
    static TimelineSchedule everyMinute() { return {Date{0}, 60}; }

    // The last tick at or before `now` (the start itself before it).
    Date entry(Date now) const;
    // The first tick after `now`.
    Date next(Date now) const;

private:
    TimelineSchedule(Date start, double interval) : start_(start), interval_(interval > 0 ? interval : 1) {}
    Date start_;
    double interval_;
};

struct TimelineContext {
    Date date; // the tick being shown
};

// Content rebuilt at each tick of its schedule on the shared clock, while it is on screen: a host
// with a view graph runs a pass at every tick until the view leaves, and schedules nothing after.
struct TimelineView : View {
    TimelineView(TimelineSchedule schedule, std::function<View(const TimelineContext&)> content);
};

} // namespace platform
