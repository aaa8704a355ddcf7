/*
 * Draws the mock search result as a rounded row. The avatar is a clipped circle from the named
 * asset, the name is shown verbatim and a red checkmark sits at the trailing edge. The spacer
 * between the name and the checkmark pushes the checkmark to the right.
 */
#include "onboarding/OnboardingSearchResultCard.h"

#include "core/Colors.h"

namespace tallyfern {

using namespace platform;

View OnboardingSearchResultCard::body() const {
    // A missing picture draws nothing, and the circle keeps its place.
    View avatar = Image(imageName)
                      .resizable()
                      .scaledToFill()
                      .frame(avatarSide, avatarSide)
                      .clipShape(Circle())
                      .shadow(2)
                      .accessibilityIdentifier("onboarding.searchResult.avatar");
    // A long name first shrinks to 90% and is then cut to one line. Priority 1 gives the name
    // width before the spacer takes any.
    View title = Text::verbatim(name)
                     .font(Font::headline())
                     .foregroundColor(Color::primary())
                     .lineLimit(1)
                     .minimumScaleFactor(0.9)
                     .layoutPriority(1);
    View check =
        Image::systemName("checkmark.circle.fill").font(Font::system(20)).foregroundColor(brandRed());
    // Used for both the background fill and its 1-point outline, but not as a clip, so the row's
    // contents are not trimmed to the corners.
    auto shape = RoundedRectangle(18, RoundedCornerStyle::continuous);
    return HStack(VerticalAlignment::center, 12, {avatar, title, Spacer(), check})
        .padding(14)
        .background(View(shape.fill(Color(UIColor::secondarySystemGroupedBackground())))
                        .overlay(shape.stroke(Color::primary().opacity(0.05), 1)))
        .accessibilityIdentifier("onboarding.searchResult");
}

} // namespace tallyfern
