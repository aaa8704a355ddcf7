#pragma once

#include <array>
#include <optional>

namespace tallyfern {

// The pages of the onboarding flow, in order.
enum class OnboardingStep { welcome = 0, addChannels = 1, addWidget = 2 };

inline constexpr std::array<OnboardingStep, 3> allOnboardingSteps = {
    OnboardingStep::welcome, OnboardingStep::addChannels, OnboardingStep::addWidget};

inline int rawValue(OnboardingStep step) {
    return static_cast<int>(step);
}

// None outside 0 to 2.
std::optional<OnboardingStep> onboardingStepFromRawValue(int rawValue);

} // namespace tallyfern
