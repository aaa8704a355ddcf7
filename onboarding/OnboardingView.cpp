#include "onboarding/OnboardingView.h"

namespace tallyfern {

using namespace platform;

std::optional<OnboardingStep> onboardingStepFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<OnboardingStep>(rawValue);
}

void OnboardingView::advance() const {
    switch (currentStep.get()) {
    case OnboardingStep::welcome:
        currentStep.set(OnboardingStep::addChannels);
        break;
    case OnboardingStep::addChannels:
        currentStep.set(OnboardingStep::addWidget);
        break;
    case OnboardingStep::addWidget:
        if (onComplete)
            onComplete();
        break;
    }
}

// A placeholder until the flow's pages land.
View OnboardingView::body(ViewContext& context) const {
    OnboardingView self = *this;
    self.currentStep = context.state("currentStep", currentStep.get());
    bool last = self.currentStep.get() == OnboardingStep::addWidget;
    return VStack({Spacer(), Button(last ? "Get Started" : "Continue", [self] { self.advance(); })});
}

} // namespace tallyfern
