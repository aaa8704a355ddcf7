#include "platform/ui/TimelineView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Element.h"
#include "platform/ui/ViewGraph.h"

#include <cmath>
#include <memory>

namespace platform {

namespace {

// A hair of tolerance, so that a clock standing on a tick shows that tick: dates some billion seconds
// from 1970 carry errors of a few tenths of a microsecond.
constexpr double tickTolerance = 1e-6;

// Asks for a pass at the schedule's next tick, and again after it, until the view has left.
void scheduleTick(std::weak_ptr<ViewGraph::Link> link, TimelineSchedule schedule,
                  std::shared_ptr<bool> onScreen) {
    Date now = Clock::shared()->now();
    double wait = schedule.next(now).timeIntervalSince(now);
    MainQueue::main().asyncAfter(wait, [link, schedule, onScreen] {
        if (!*onScreen)
            return;
        auto strong = link.lock();
        if (!strong)
            return;
        if (strong->invalidate)
            strong->invalidate();
        scheduleTick(link, schedule, onScreen);
    });
}

class TimelineNode : public ViewNode {
public:
    TimelineNode(TimelineSchedule schedule, std::function<View(const TimelineContext&)> content)
        : schedule_(schedule), content_(std::move(content)) {}

    std::string_view identityKind() const override { return "TimelineView"; }

    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        if (ViewGraph* graph = context.graph()) {
            std::weak_ptr<ViewGraph::Link> link = graph->link();
            TimelineSchedule schedule = schedule_;
            graph->onFirstAppearance(context.identity(), "timeline", [link, schedule] {
                auto onScreen = std::make_shared<bool>(true);
                scheduleTick(link, schedule, onScreen);
                return [onScreen] { *onScreen = false; };
            });
        }
        TimelineContext timeline{schedule_.entry(Clock::shared()->now())};
        return content_ ? content_(timeline).resolve(environment, context) : ElementList{};
    }

private:
    TimelineSchedule schedule_;
    std::function<View(const TimelineContext&)> content_;
};

} // namespace

Date TimelineSchedule::entry(Date now) const {
    double elapsed = now.timeIntervalSince(start_);
    if (elapsed <= 0)
        return start_;
    double ticks = std::floor((elapsed + tickTolerance) / interval_);
    return start_.addingTimeInterval(ticks * interval_);
}

Date TimelineSchedule::next(Date now) const {
    double elapsed = now.timeIntervalSince(start_);
    if (elapsed < 0)
        return start_;
    double ticks = std::floor((elapsed + tickTolerance) / interval_) + 1;
    return start_.addingTimeInterval(ticks * interval_);
}

TimelineView::TimelineView(TimelineSchedule schedule, std::function<View(const TimelineContext&)> content)
    : View(std::make_shared<TimelineNode>(schedule, std::move(content))) {}

} // namespace platform
