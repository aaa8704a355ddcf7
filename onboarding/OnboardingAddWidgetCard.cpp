#include "onboarding/OnboardingAddWidgetCard.h"

#include "onboarding/OnboardingInlineStepsView.h"
#include "onboarding/OnboardingSampleEntries.h"

namespace tallyfern {

using namespace platform;

View OnboardingAddWidgetCard::body() const {
    auto shape = RoundedRectangle(26, RoundedCornerStyle::continuous);
    return VStack(HorizontalAlignment::center, 16,
                  {
                      scaledSampleMediumWidget(
                          makeAddWidgetSampleEntry(WidgetType::combined, "Bramble Works"), mediumScale),
                      View(OnboardingInlineStepsView{.firstStep = "Add your channel",
                                                     .secondStep = "Place the widget"}),
                  })
        .padding(18)
        .background(View(shape.fill(Color(UIColor::secondarySystemGroupedBackground())))
                        .overlay(shape.stroke(Color::primary().opacity(0.05), 1)))
        .accessibilityIdentifier("onboarding.addWidgetCard");
}

} // namespace tallyfern
