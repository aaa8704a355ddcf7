#pragma once

#include "platform/ui/Views.h"

namespace tallyfern {

// The second page's card: a picture of a search for a channel, its result and the widget it
// becomes. The colour scheme for the tint is read from the environment in `body`.
struct OnboardingSearchCard {
    platform::CGFloat mediumScale = 0.9;

    platform::View body(const platform::EnvironmentValues& environment) const;
};

} // namespace tallyfern
