/*
 * Runs the onboarding sheet. `body` binds the current step to view state and builds a paged tab
 * view with one page per step, between a header and a footer that both read that step. The
 * footer's button calls `advance`, which moves the step forward with animation or ends the flow.
 * Swiping pages writes the same state through the tab view's binding. Analytics records when the
 * sheet is shown, each step viewed and each advance.
 */
#include "onboarding/OnboardingView.h"

#include "core/AnalyticsService.h"
#include "onboarding/OnboardingFooterView.h"
#include "onboarding/OnboardingHeaderView.h"
#include "onboarding/OnboardingPageView.h"

#include <string>

namespace tallyfern {

using namespace platform;

// This is called on the copy made in `body`, whose `currentStep` is the context's state. The write
// below therefore changes the stored step and not a temporary value.
void OnboardingView::advance() const {
    auto& analytics = AnalyticsService::shared();
    // On the last page the step is left unchanged. Completion is tracked, and `onComplete` runs
    // only if the host supplied one.
    if (currentStep.get() == OnboardingStep::addWidget) {
        analytics.trackOnboardingCompleted();
        if (onComplete)
            onComplete();
        return;
    }
    // With the last page handled above, the only moves are welcome to addChannels and addChannels
    // to addWidget.
    OnboardingStep next = currentStep.get() == OnboardingStep::welcome ? OnboardingStep::addChannels
                                                                       : OnboardingStep::addWidget;
    analytics.trackOnboardingAdvanced();
    // The step change animates over `advanceAnimationSeconds` (0.25 s). The tab view follows the
    // binding, so the page slides to the next one.
    withAnimation(Animation::easeInOut(advanceAnimationSeconds), [&] { currentStep.set(next); });
}

View OnboardingView::body(ViewContext& context) const {
    // The copy's step is rebound to the context's "currentStep" state. That state starts from the
    // field's value, and on later passes it keeps whatever step was stored. The footer's closure
    // captures this copy, so each tap advances the live state.
    OnboardingView self = *this;
    self.currentStep = context.state("currentStep", currentStep.get());
    bool dark = context.environment().colorScheme == ColorScheme::dark;
    OnboardingStep step = self.currentStep.get();

    std::vector<View> pages;
    for (OnboardingStep page : allOnboardingSteps)
        pages.push_back(View(OnboardingPageView{.step = page}).id(std::to_string(rawValue(page))).tag(page));
    View pager = View(TabView(self.currentStep.binding(), std::move(pages)))
                     .tabViewStyle(TabViewStyle::page(TabViewStyle::IndexDisplayMode::never));

    View background = View(dark ? Color::black() : Color(UIColor::systemGray6())).ignoresSafeArea();
    return VStack(
               HorizontalAlignment::center, 0,
               {
                   View(OnboardingHeaderView{.currentStep = step}),
                   pager,
                   View(OnboardingFooterView{.currentStep = step, .onContinue = [self] { self.advance(); }}),
               })
        .background(background)
        .onAppear([] {
            // The first step view is tracked when the sheet appears, because `onChange` fires only
            // on later changes of the step.
            AnalyticsService::shared().trackOnboardingShown();
            AnalyticsService::shared().trackOnboardingStepViewed();
        })
        .onChange<OnboardingStep>(
            step, [](const OnboardingStep&) { AnalyticsService::shared().trackOnboardingStepViewed(); })
        .accessibilityIdentifier("onboarding");
}

} // namespace tallyfern
