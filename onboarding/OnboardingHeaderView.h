#pragma once

#include "onboarding/OnboardingStep.h"
#include "platform/ui/Views.h"

namespace tallyfern {

// The row of progress capsules over the pager: only the current step's capsule is red.
struct OnboardingHeaderView {
    OnboardingStep currentStep = OnboardingStep::welcome;

    static constexpr platform::CGFloat capsuleHeight = 6;

    platform::View body() const;
};

} // namespace tallyfern
