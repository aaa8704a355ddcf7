#pragma once

#include "platform/foundation/Date.h"
#include "platform/ui/Views.h"

#include <functional>

namespace tallyfern {

// An endless sideways marquee: the content drawn twice, side by side, moving left at a constant
// speed on a 60 Hz timeline, so that the second copy takes the first one's place at every wrap.
// With Reduce Motion (read from the environment in `body`) it stands still at a fixed phase.
struct OnboardingCarousel {
    bool reduceMotion = false;
    double pointsPerSecond = 32;
    platform::CGFloat contentWidth = 0; // one copy of the content
    platform::CGFloat spacing = 0;      // between the two copies
    double phaseOffset = 0;             // share of a cycle this row is shifted by
    std::function<platform::View()> content = {};
    platform::State<platform::Date> startDate = platform::State<platform::Date>(platform::Date::now());

    static constexpr double frameInterval = 1.0 / 60;
    static constexpr double reducedMotionProgress = 0.18;

    // The row's horizontal offset at a timeline date: from -cycle * phaseOffset towards -cycle,
    // then back to 0. A carousel with nothing in it (no cycle) stays at 0.
    platform::CGFloat offset(platform::Date date) const;
    // Counts the motion from now, as the carousel comes on screen.
    void restart() const;

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
