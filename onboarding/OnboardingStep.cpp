/*
 * Turns an integer back into an onboarding step and rejects anything outside 0 to 2.
 */
#include "onboarding/OnboardingStep.h"

namespace tallyfern {

std::optional<OnboardingStep> onboardingStepFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<OnboardingStep>(rawValue);
}

} // namespace tallyfern
