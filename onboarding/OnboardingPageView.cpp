/*
 * Builds one onboarding page for a step. `texts` picks the step's eyebrow, title and subtitle, and
 * `card` picks the step's card. `body` stacks the three texts over that card and adds padding. The
 * page's accessibility identifier ends in the step's raw value, so the welcome page is
 * "onboarding.page.0".
 */
#include "onboarding/OnboardingPageView.h"

#include "core/Colors.h"
#include "onboarding/OnboardingAddWidgetCard.h"
#include "onboarding/OnboardingSearchCard.h"
#include "onboarding/OnboardingWelcomeCard.h"

namespace tallyfern {

using namespace platform;

OnboardingPageView::Texts OnboardingPageView::texts(OnboardingStep step) {
    switch (step) {
    case OnboardingStep::welcome:
        return {"AT A GLANCE", "YouTube channel statistics, at a glance",
                "See subscriber and view counts on your home screen or lock screen."};
    case OnboardingStep::addChannels:
        return {"FIND A CHANNEL", "Search a channel. Add the widget.",
                "Search by name, @handle, or channel ID. See a preview instantly."};
    case OnboardingStep::addWidget:
        return {"GET STARTED", "Add your first channel.",
                "Add your first channel now, then place the widget when you\u2019re ready."};
    }
    // Reached only when `step` is none of the three enumerators, for example after a cast; the
    // page then shows three empty strings.
    return {};
}

// Built with the page, so the samples are made anew whenever the page is.
View OnboardingPageView::card() const {
    // Each case sets the card's scale in its initializer, so the two later cards draw their sample
    // widget at 0.9 whatever their own default is.
    switch (step) {
    case OnboardingStep::welcome:
        return OnboardingWelcomeCard{.showcaseItems = OnboardingWidgetShowcaseItem::samples()};
    case OnboardingStep::addChannels:
        return OnboardingSearchCard{.mediumScale = 0.9};
    case OnboardingStep::addWidget:
        return OnboardingAddWidgetCard{.mediumScale = 0.9};
    }
    // Reached only for a step outside the three cases; the page then shows its texts with no card.
    return EmptyView();
}

View OnboardingPageView::body(const EnvironmentValues& environment) const {
    // Only the title depends on this: white in dark mode, otherwise the primary colour. The
    // eyebrow is always brand red, and the subtitle is always secondary.
    bool dark = environment.colorScheme == ColorScheme::dark;
    Texts shown = texts(step);
    View text = VStack(
        HorizontalAlignment::leading, 6,
        {
            View(Text(shown.eyebrow).font(Font::caption()).bold().tracking(1.4).foregroundColor(brandRed())),
            View(Text(shown.title)
                     .font(Font::title())
                     .bold()
                     .foregroundColor(dark ? Color::white() : Color::primary())
                     .fixedSize(false, true)),
            View(Text(shown.subtitle)
                     .font(Font::subheadline())
                     .foregroundColor(Color::secondary())
                     .fixedSize(false, true)),
        });
    // The trailing zero-length spacer takes any leftover height, which keeps the texts and the
    // card at the top of the page.
    return VStack(HorizontalAlignment::leading, 14, {text, card(), Spacer(0)})
        .padding(Edge::Set::horizontal, 24)
        .padding(Edge::bottom, 8)
        .accessibilityIdentifier("onboarding.page." + std::to_string(rawValue(step)));
}

} // namespace tallyfern
