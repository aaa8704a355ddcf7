#pragma once

#include "onboarding/OnboardingWidgetShowcaseItem.h"
#include "platform/ui/Views.h"

#include <vector>

namespace tallyfern {

// The first page's card: two endless rows of sample widgets, the second a little further along.
// The defaults are the page's own.
struct OnboardingWelcomeCard {
    platform::CGFloat widgetScale = 0.86;
    platform::CGFloat carouselSpacing = 8;
    platform::CGFloat lockscreenWidth = 172;
    platform::CGFloat lockscreenHeight = 78;
    platform::CGFloat rowSpacing = 16;
    std::vector<OnboardingWidgetShowcaseItem> showcaseItems;

    static constexpr platform::CGFloat height = 350;
    static constexpr double pointsPerSecond = 32;
    static constexpr double secondRowPhase = 0.36;

    // The width of one copy of a row, worked out from the item sizes rather than measured.
    platform::CGFloat rowContentWidth() const;

    platform::View body() const;
};

} // namespace tallyfern
