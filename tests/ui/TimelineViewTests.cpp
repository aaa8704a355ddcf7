// Timelines on the shared clock: ticks while on screen, nothing scheduled once they leave.
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The test clock's start (2026-01-01 00:00:00 UTC): on a whole minute.
constexpr double start = 1'767'225'600;

struct Ticking {
    std::shared_ptr<int> builds;
    View body(ViewContext& context) const {
        auto shown = context.state("shown", true);
        std::vector<View> children{View(Button("hide", [shown] { shown.set(false); }))};
        if (*shown) {
            auto counter = builds;
            children.push_back(View(TimelineView(
                TimelineSchedule::periodic(Date{start}, 1), [counter](const TimelineContext& timeline) {
                    ++*counter;
                    auto seconds = static_cast<int>(timeline.date.timeIntervalSince(Date{start}));
                    return View(Text("t=" + std::to_string(seconds)));
                })));
        }
        return VStack(children);
    }
};

RenderOptions canvas() {
    RenderOptions options;
    options.size = {200, 200};
    return options;
}

TEST(TimelineViewTests, ShowsEachTickOnce) {
    auto builds = std::make_shared<int>(0);
    UIDriver driver(View(Ticking{builds}), canvas());
    driver.expect("t=0");
    int before = *builds;
    driver.advance(1.5);
    driver.expect("t=1");
    EXPECT_EQ(*builds - before, 1); // one pass at the tick, none between
    driver.advance(10);
    driver.expect("t=11");
    EXPECT_EQ(*builds - before, 11);
}

TEST(TimelineViewTests, SchedulesNothingOnceItLeaves) {
    auto builds = std::make_shared<int>(0);
    UIDriver driver(View(Ticking{builds}), canvas());
    driver.advance(0.5);
    driver.tap("hide");
    driver.expectNo("t=0");
    int after = *builds;
    // The tick already asked for may still come due, but it asks for no pass and no further tick.
    auto asked = std::make_shared<int>(0);
    driver.host().setOnNeedsDisplay([asked] { ++*asked; });
    driver.advance(5);
    driver.host().setOnNeedsDisplay({});
    EXPECT_EQ(*asked, 0);
    EXPECT_EQ(*builds, after);
}

TEST(TimelineViewTests, ScheduleEntriesAndNextTicks) {
    struct Case {
        TimelineSchedule schedule;
        double now, entry, next;
    };
    std::vector<Case> cases{
        {TimelineSchedule::periodic(Date{100}, 10), 100, 100, 110},
        {TimelineSchedule::periodic(Date{100}, 10), 105, 100, 110},
        {TimelineSchedule::periodic(Date{100}, 10), 110, 110, 120},
        {TimelineSchedule::periodic(Date{100}, 10), 50, 100, 100},   // before the start: the start
        {TimelineSchedule::periodic(Date{100}, 0), 100.5, 100, 101}, // no interval: every second
        {TimelineSchedule::everyMinute(), start + 59.9, start, start + 60},
        {TimelineSchedule::everyMinute(), start + 60, start + 60, start + 120},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.now);
        EXPECT_DOUBLE_EQ(row.schedule.entry(Date{row.now}).timeIntervalSince1970, row.entry);
        EXPECT_DOUBLE_EQ(row.schedule.next(Date{row.now}).timeIntervalSince1970, row.next);
    }
}

} // namespace
