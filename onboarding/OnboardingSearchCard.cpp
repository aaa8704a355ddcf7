#include "onboarding/OnboardingSearchCard.h"

#include "core/Colors.h"
#include "onboarding/OnboardingSampleEntries.h"
#include "onboarding/OnboardingSearchResultCard.h"

namespace tallyfern {

using namespace platform;

// Draws the second page's card, top to bottom: a search field showing "@tidewaterlab", the result
// it finds, a red down arrow and the medium widget that result becomes. The result card, the
// widget's entry and the field all use the same sample channel, so the picture reads as one
// search. The dark colour scheme only changes the field's text and background and the card's tint
// and outline.
View OnboardingSearchCard::body(const EnvironmentValues& environment) const {
    // Used only in this card's colour choices. The result card picks its own colours.
    bool dark = environment.colorScheme == ColorScheme::dark;
    // A picture of a search field: it takes no input.
    View field = HStack(VerticalAlignment::center, 10,
                        {
                            View(Image::systemName("magnifyingglass").foregroundColor(Color::secondary())),
                            View(Text("@tidewaterlab")
                                     .font(Font::headline())
                                     .foregroundColor(dark ? Color::white() : Color::primary())
                                     .layoutPriority(1)),
                            Spacer(),
                        })
                     .padding(Edge::Set::horizontal, 16)
                     .frame({.minHeight = 50})
                     .background(dark ? Color::white().opacity(0.08) : Color(UIColor::systemBackground()))
                     .clipShape(RoundedRectangle(16, RoundedCornerStyle::continuous))
                     .accessibilityIdentifier("onboarding.searchField");
    // The widget's entry is made anew with every body, so its date and its last-updated text are
    // the current time.
    View results =
        VStack(HorizontalAlignment::center, 12,
               {
                   View(OnboardingSearchResultCard{.name = "Tidewater Lab",
                                                   .imageName = "OnboardingAvatar-tidewaterlab"}),
                   View(Image::systemName("arrow.down")
                            .font(Font::system(14, Font::Weight::bold))
                            .foregroundColor(brandRed())),
                   scaledSampleMediumWidget(makeSearchSampleEntry(WidgetType::subscribers, "Tidewater Lab"),
                                            mediumScale),
               })
            .frame({.maxWidth = infinity});
    // Dark mode uses faint white for the tint, while light mode uses a faint brand red; the
    // outline follows the same split at double the opacity.
    Color tint = dark ? Color::white().opacity(0.04) : brandRed().opacity(0.05);
    Color outline = dark ? Color::white().opacity(0.08) : brandRed().opacity(0.1);
    // One shape serves the fill, the stroke and the clip, so all three keep the same 26-point
    // continuous corners.
    auto shape = RoundedRectangle(26, RoundedCornerStyle::continuous);
    return VStack(HorizontalAlignment::center, 14, {field, results})
        .padding(16)
        .background(View(shape.fill(tint)).overlay(shape.stroke(outline, 1)))
        .clipShape(shape)
        .accessibilityIdentifier("onboarding.searchCard");
}

} // namespace tallyfern
