#include "customize/ColorPalette.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/Haptics.h"
#include "widgets/RoundedCorner.h"

namespace tallyfern {

using namespace platform;

void ColorPalette::tap() const {
    if (onPress)
        onPress();
    UIImpactFeedbackGenerator(UIImpactFeedbackGenerator::FeedbackStyle::medium).impactOccurred();
    tapped.set(true);
    // Each tap schedules its own clear, so a second tap inside the time is cleared by the first.
    MainQueue::main().asyncAfter(tapShownSeconds, [tapped = tapped] { tapped.set(false); });
}

View ColorPalette::body(ViewContext& context) const {
    auto swatch = *this;
    swatch.tapped = context.state("tapped", false);
    View colours = HStack(VerticalAlignment::center, 0,
                          {
                              View(RoundedCorner(cornerRadius, RectCorner::topLeft | RectCorner::bottomLeft)
                                       .fill(palette.background)),
                              View(Rectangle().fill(palette.accent)),
                              View(RoundedCorner(cornerRadius, RectCorner::topRight | RectCorner::bottomRight)
                                       .fill(palette.number)),
                          })
                       .frame(swatchWidth, swatchHeight)
                       .overlay(RoundedRectangle(cornerRadius, RoundedCornerStyle::continuous)
                                    .stroke(mutedGray().opacity(0.5), 1))
                       .accessibilityIdentifier("paletteSwatch");
    return VStack({colours, View(Text(palette.name).font(Font::footnote()).fontWeight(Font::Weight::light))})
        .accessibilityIdentifier("palette." + palette.name)
        .opacity(*swatch.tapped ? tappedOpacity : 1.0)
        .contentShape(Rectangle())
        .onTapGesture([swatch] { swatch.tap(); });
}

} // namespace tallyfern
