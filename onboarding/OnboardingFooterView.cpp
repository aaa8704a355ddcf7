#include "onboarding/OnboardingFooterView.h"

#include "core/Colors.h"

namespace tallyfern {

using namespace platform;

std::string OnboardingFooterView::buttonTitle() const {
    return currentStep == OnboardingStep::addWidget ? "Get Started" : "Continue";
}

View OnboardingFooterView::body() const {
    View label = Text(buttonTitle())
                     .font(Font::headline())
                     .foregroundColor(Color::white())
                     .frame({.maxWidth = infinity, .minHeight = buttonMinHeight});
    auto action = onContinue;
    View button = Button(ButtonAction{"onboarding.continue",
                                      [action] {
                                          if (action)
                                              action();
                                      }},
                         label)
                      .background(brandRed())
                      .clipShape(RoundedRectangle(buttonCornerRadius, RoundedCornerStyle::continuous))
                      .accessibilityIdentifier("onboarding.button");
    return VStack(HorizontalAlignment::center, 16, {Divider(), button})
        .padding(Edge::Set::horizontal, 24)
        .padding(Edge::bottom, 18)
        .accessibilityIdentifier("onboarding.footer");
}

} // namespace tallyfern
