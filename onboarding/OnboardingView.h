#pragma once

#include "onboarding/OnboardingStep.h"
#include "platform/ui/Views.h"

#include <functional>

namespace tallyfern {

// The first-launch sheet: progress capsules, one page per step and a full-width button. The host
// presents it and closes it; `onComplete` runs when "Get Started" is tapped on the last page.
// The colour scheme for the background is read from the environment in `body`.
struct OnboardingView {
    platform::State<OnboardingStep> currentStep = platform::State<OnboardingStep>(OnboardingStep::welcome);
    std::function<void()> onComplete;

    static constexpr double advanceAnimationSeconds = 0.25;

    // The footer button's action: one step forward, or the end of the flow on the last page.
    void advance() const;

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
