#include "onboarding/OnboardingHeaderView.h"

#include "core/Colors.h"

#include <string>

namespace tallyfern {

using namespace platform;

View OnboardingHeaderView::body() const {
    Capsule capsule;
    capsule.style = RoundedCornerStyle::continuous;
    std::vector<View> capsules;
    for (OnboardingStep step : allOnboardingSteps) {
        Color fill = step == currentStep ? brandRed() : Color::primary().opacity(0.1);
        std::string raw = std::to_string(rawValue(step));
        // No width: the three capsules share the row equally.
        capsules.push_back(View(capsule.fill(fill))
                               .frame(std::nullopt, capsuleHeight)
                               .accessibilityIdentifier("onboarding.capsule." + raw)
                               .id(raw));
    }
    return VStack(HorizontalAlignment::center, 16,
                  {HStack(VerticalAlignment::center, 8, std::move(capsules))})
        .padding(EdgeInsets{.top = 24, .leading = 24, .bottom = 18, .trailing = 24})
        .accessibilityIdentifier("onboarding.header");
}

} // namespace tallyfern
