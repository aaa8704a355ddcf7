#include "platform/ui/Font.h"
#include "platform/ui/Metrics.h"

#include <gtest/gtest.h>

using namespace platform;

using M = Metrics;

// The measures must fit into one another, or a control drawn to them overflows its row or bar: a
// mistyped figure shows up here.
TEST(MetricsTest, ControlsFitTheRowsAndBarsThatHoldThem) {
    struct Case {
        const char* what;
        CGFloat inner, outer;
    };
    const Case cases[] = {
        {"switch in a row", M::switchSize.height, M::minimumRowHeight},
        {"switch knob in its track", M::switchKnobDiameter, M::switchSize.height},
        {"slider thumb in a row", M::sliderThumbDiameter, M::minimumRowHeight},
        {"slider track under its thumb", M::sliderTrackHeight, M::sliderThumbDiameter},
        {"segmented control in the inline bar", M::segmentedControlHeight, M::navigationBarHeight},
        {"segmented corner within half its height", 2 * M::segmentedControlCornerRadius,
         M::segmentedControlHeight},
        {"body line in a row", Font::lineHeight(Font::TextStyle::body), M::minimumRowHeight},
        {"headline in the inline bar", Font::lineHeight(Font::TextStyle::headline), M::navigationBarHeight},
        {"large title below the inline bar", Font::lineHeight(Font::TextStyle::largeTitle),
         M::largeTitleNavigationBarHeight - M::navigationBarHeight},
        {"inset group within the window", 2 * M::insetGroupMargin, M::defaultWindowSize.width},
        {"alert within the window", M::alertWidth, M::defaultWindowSize.width - 2 * M::standardPadding},
    };
    for (const Case& c : cases)
        EXPECT_LE(c.inner, c.outer) << c.what;
}
