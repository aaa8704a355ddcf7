#include "onboarding/OnboardingInlineStepsView.h"

#include "core/Colors.h"

namespace tallyfern {

using namespace platform;

View OnboardingInlineStepRow::body() const {
    View badge = Text::verbatim(number)
                     .font(Font::caption())
                     .bold()
                     .foregroundColor(Color::white())
                     .frame(badgeSide, badgeSide)
                     .background(Circle().fill(brandRed()));
    View label = Text(text)
                     .font(Font::subheadline())
                     .fontWeight(Font::Weight::semibold)
                     .foregroundColor(Color::secondary())
                     .fixedSize(false, true)
                     .layoutPriority(1);
    return HStack(VerticalAlignment::center, 10, {badge, label, Spacer(0)})
        .accessibilityIdentifier("onboarding.step." + number);
}

View OnboardingInlineStepsView::body() const {
    return VStack(HorizontalAlignment::leading, 10,
                  {
                      View(OnboardingInlineStepRow{.number = "1", .text = firstStep}),
                      View(OnboardingInlineStepRow{.number = "2", .text = secondStep}),
                  })
        .frame({.maxWidth = infinity, .alignment = Alignment::leading})
        .padding(Edge::Set::horizontal, 4);
}

} // namespace tallyfern
