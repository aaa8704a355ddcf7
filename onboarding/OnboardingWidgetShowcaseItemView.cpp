/*
 * Draws one showcase sample as its real widget view. The view builds an entry for the sample's
 * channel, dated now, and picks the view by family. Small and medium widgets get the channel's
 * background, are scaled down and are framed with a margin; the lock-screen widget sits at a fixed
 * size on a rounded plate. These outer sizes are the ones the welcome card's row width calculation
 * assumes.
 */
#include "onboarding/OnboardingWidgetShowcaseItemView.h"

#include "core/CountText.h"
#include "customize/WidgetBackgroundModifier.h"
#include "customize/WidgetSize.h"
#include "widgets/LockscreenWidget.h"
#include "widgets/MediumWidget.h"
#include "widgets/SmallWidget.h"

namespace tallyfern {

using namespace platform;

namespace {

// The widget is laid out at its full width and the card height, then drawn scaled. Padding and the
// outer frame reserve the scaled size plus 12 points of margin on each side. At scale 0.86 a
// widget of width w takes 0.86 × w + 24 points across.
View scaledHomeWidget(View widget, const OnboardingWidgetShowcaseItem& item, WidgetSize size, CGFloat scale) {
    CGFloat side = width(size);
    return widget
        .modifier(
            WidgetBackgroundModifier{.bgColor = item.channel.bgColor, .size = size, .showsShadow = true})
        .frame(side, widgetCardHeight)
        .scaleEffect(scale)
        .padding(OnboardingWidgetShowcaseItemView::margin)
        .frame(scale * side + 2 * OnboardingWidgetShowcaseItemView::margin,
               scale * widgetCardHeight + 2 * OnboardingWidgetShowcaseItemView::margin);
}

} // namespace

View OnboardingWidgetShowcaseItemView::body() const {
    // Built anew with every body, so the date and the last-updated text show the current time.
    SimpleEntry entry{.date = Date::now(),
                      .channel = item.channel,
                      .channelImage = item.channelImage,
                      .widgetType = item.widgetType,
                      .shouldRetrySoon = false};
    View shown;
    switch (item.family) {
    case OnboardingWidgetShowcaseItem::Family::small:
        shown = scaledHomeWidget(View(SmallWidget{.entry = entry, .lastUpdatedTime = currentTimeString()}),
                                 item, WidgetSize::small, widgetScale);
        break;
    case OnboardingWidgetShowcaseItem::Family::medium:
        shown = scaledHomeWidget(View(MediumWidget{.entry = entry, .lastUpdatedTime = currentTimeString()}),
                                 item, WidgetSize::medium, widgetScale);
        break;
    // Not scaled: the plate is exactly `lockscreenWidth` by `lockscreenHeight` (172 by 78 by
    // default), with the widget inset 12 points horizontally and 10 points vertically.
    case OnboardingWidgetShowcaseItem::Family::lockscreen: {
        auto plate = RoundedRectangle(20, RoundedCornerStyle::continuous);
        shown = ZStack(Alignment::center,
                       {
                           View(plate.fill(Color(UIColor::secondarySystemBackground())))
                               .overlay(plate.stroke(Color::primary().opacity(0.08), 1)),
                           View(LockscreenWidget{.entry = entry})
                               .padding(Edge::Set::horizontal, 12)
                               .padding(Edge::Set::vertical, 10),
                       })
                    .frame(lockscreenWidth, lockscreenHeight);
        break;
    }
    }
    // The identifier adds the item's id, for example "onboarding.showcase.-small-" followed by the
    // widget type.
    return shown.accessibilityIdentifier("onboarding.showcase." + item.id);
}

} // namespace tallyfern
