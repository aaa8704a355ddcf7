#pragma once

#include "onboarding/OnboardingStep.h"
#include "platform/ui/Views.h"

#include <functional>
#include <string>

namespace tallyfern {

// The divider and the full-width brand-red button under the pager.
struct OnboardingFooterView {
    OnboardingStep currentStep = OnboardingStep::welcome;
    std::function<void()> onContinue;

    static constexpr platform::CGFloat buttonMinHeight = 54;
    static constexpr platform::CGFloat buttonCornerRadius = 18;

    // "Get Started" on the last page, "Continue" before it.
    std::string buttonTitle() const;

    platform::View body() const;
};

} // namespace tallyfern
