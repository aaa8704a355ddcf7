#pragma once

#include <optional>

namespace tallyfern {

// The pages of the onboarding flow, in order.
enum class OnboardingStep { welcome = 0, addChannels = 1, addWidget = 2 };

// None outside 0 to 2.
std::optional<OnboardingStep> onboardingStepFromRawValue(int rawValue);

} // namespace tallyfern
