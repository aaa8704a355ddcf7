#include "onboarding/OnboardingCarousel.h"

#include <cmath>

namespace tallyfern {

using namespace platform;

CGFloat OnboardingCarousel::offset(Date date) const {
    CGFloat cycle = contentWidth + spacing;
    if (cycle == 0)
        return 0;
    double progress = reducedMotionProgress;
    if (!reduceMotion) {
        double duration = cycle / pointsPerSecond;
        double elapsed = date.timeIntervalSince(startDate.get());
        progress = std::fmod(elapsed, duration) / duration;
    }
    double phase = phaseOffset + progress;
    double fraction = phase - std::trunc(phase);
    // A date a rounding error short of a wrap stands at the wrap: the same picture, and the row
    // then starts the next loop from 0 rather than from a hair before the second copy.
    if (1 - std::abs(fraction) < 1e-9)
        fraction = 0;
    return -cycle * fraction;
}

void OnboardingCarousel::restart() const {
    startDate.set(Date::now());
}

View OnboardingCarousel::body(ViewContext& context) const {
    OnboardingCarousel self = *this;
    self.reduceMotion = context.environment().reduceMotion;
    self.startDate = context.state("startDate", startDate.get());
    return GeometryReader([self](const GeometryProxy& proxy) {
               TimelineSchedule schedule = TimelineSchedule::periodic(self.startDate.get(), frameInterval);
               // The offset is computed for each tick and set without animation (timeline passes
               // carry none), so every frame lands where the formula puts it.
               View timeline = TimelineView(schedule, [self](const TimelineContext& timeline) {
                   // The doubled row is flattened into one picture that each frame only shifts.
                   View row =
                       HStack(VerticalAlignment::center, self.spacing, {self.content(), self.content()})
                           .fixedSize(true, false)
                           .compositingGroup()
                           .drawingGroup()
                           .offset(self.offset(timeline.date), 0)
                           .accessibilityIdentifier("onboarding.carousel.row");
                   return View(ZStack(Alignment::leading, {row}));
               });
               return timeline.frame(proxy.size.width, proxy.size.height, Alignment::leading).clipped();
           })
        .onAppear([self] { self.restart(); });
}

} // namespace tallyfern
