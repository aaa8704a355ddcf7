#pragma once

#include "onboarding/OnboardingStep.h"
#include "platform/ui/Views.h"

#include <string>

namespace tallyfern {

// One page of the flow: eyebrow, title and subtitle over the step's card. The colour scheme for
// the title is read from the environment in `body`.
struct OnboardingPageView {
    OnboardingStep step = OnboardingStep::welcome;

    // The page's localisable texts.
    struct Texts {
        std::string eyebrow, title, subtitle;
    };
    static Texts texts(OnboardingStep step);

    platform::View body(const platform::EnvironmentValues& environment) const;

private:
    platform::View card() const;
};

} // namespace tallyfern
