#pragma once

#include "platform/ui/Views.h"

namespace tallyfern {

// The last page's card: a sample medium widget over the two steps that get it on the home screen.
struct OnboardingAddWidgetCard {
    platform::CGFloat mediumScale = 0.9;

    platform::View body() const;
};

} // namespace tallyfern
