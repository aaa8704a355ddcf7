/*
 * Draws the first page's card: two rows of sample widgets that scroll endlessly, one above the
 * other, on a rounded background. Each row is a carousel fed with the same item views. The
 * carousel is told the width of one copy of the row, which `rowContentWidth` works out, and the
 * second row starts at a phase offset. That width calculation must keep matching the frames the
 * item views give themselves.
 */
#include "onboarding/OnboardingWelcomeCard.h"

#include "customize/WidgetSize.h"
#include "onboarding/OnboardingCarousel.h"
#include "onboarding/OnboardingWidgetShowcaseItemView.h"

namespace tallyfern {

using namespace platform;

// Each small or medium item takes its scaled width plus twice the item margin, as its view frames
// itself. A lock-screen item takes `lockscreenWidth` with no margin. Spacing is added between
// items. With three lock-screen items: 3 × 172 + 2 × 8 = 532.
CGFloat OnboardingWelcomeCard::rowContentWidth() const {
    constexpr CGFloat margins = 2 * OnboardingWidgetShowcaseItemView::margin;
    CGFloat total = 0;
    for (const auto& item : showcaseItems) {
        switch (item.family) {
        case OnboardingWidgetShowcaseItem::Family::small:
            total += widgetScale * width(WidgetSize::small) + margins;
            break;
        case OnboardingWidgetShowcaseItem::Family::medium:
            total += widgetScale * width(WidgetSize::medium) + margins;
            break;
        case OnboardingWidgetShowcaseItem::Family::lockscreen:
            total += lockscreenWidth;
            break;
        }
    }
    // An empty list returns 0. The check comes first because `size() - 1` on an empty vector would
    // wrap around.
    if (!showcaseItems.empty())
        total += carouselSpacing * static_cast<CGFloat>(showcaseItems.size() - 1);
    return total;
}

View OnboardingWelcomeCard::body() const {
    // The row closure captures its own copy of the card, so each carousel can rebuild its row from
    // that copy without referring to this object.
    OnboardingWelcomeCard card = *this;
    auto row = [card] {
        std::vector<View> views;
        for (const auto& item : card.showcaseItems)
            views.push_back(View(OnboardingWidgetShowcaseItemView{.item = item,
                                                                  .widgetScale = card.widgetScale,
                                                                  .lockscreenWidth = card.lockscreenWidth,
                                                                  .lockscreenHeight = card.lockscreenHeight})
                                .id(item.id));
        return View(HStack(VerticalAlignment::center, card.carouselSpacing, std::move(views)));
    };
    // Captures by reference, but it is called only within this body, while the card is still
    // alive.
    auto carousel = [&](double phaseOffset) {
        return View(OnboardingCarousel{.pointsPerSecond = pointsPerSecond,
                                       .contentWidth = rowContentWidth(),
                                       .spacing = carouselSpacing,
                                       .phaseOffset = phaseOffset,
                                       .content = row});
    };
    auto shape = RoundedRectangle(26, RoundedCornerStyle::continuous);
    // Both carousels use the same items, speed and width and differ only in phase: 0 for the top
    // row and `secondRowPhase` (0.36) for the bottom one.
    return ZStack(Alignment::center,
                  {
                      View(shape.fill(Color(UIColor::secondarySystemGroupedBackground()))),
                      View(VStack(HorizontalAlignment::center, rowSpacing,
                                  {carousel(0), carousel(secondRowPhase)}))
                          .padding(Edge::Set::vertical, 14),
                  })
        .clipShape(shape)
        .overlay(shape.stroke(Color::primary().opacity(0.05), 1))
        .frame({.height = height, .maxWidth = infinity})
        .accessibilityIdentifier("onboarding.welcomeCard");
}

} // namespace tallyfern
