#pragma once

#include "platform/ui/geometry/Geometry.h"

namespace platform {

// The phone's standard measures in points, at its default text size, for the controls, bars and
// lists to share. A figure marked "about" was read off the phone's look rather than published;
// change it here and every control follows.
struct Metrics {
    // Screen: a common 6.1-inch phone, its status bar and the home indicator's strip.
    static constexpr CGSize defaultWindowSize{393, 852};
    static constexpr CGFloat statusBarHeight = 54; // about
    static constexpr CGFloat homeIndicatorHeight = 34;

    // Spacing: `padding()` without a length, and a stack's spacing when none is given.
    static constexpr CGFloat standardPadding = 16;
    static constexpr CGFloat defaultStackSpacing = 8;

    // Inset-grouped lists and forms. A row is at least one touch target high; its content sits
    // `rowContentInset` in from the cell's edge, where the row's separator also starts.
    static constexpr CGFloat minimumRowHeight = 44;
    static constexpr CGFloat insetGroupMargin = 16;
    static constexpr CGFloat insetGroupCornerRadius = 10; // about
    static constexpr CGFloat rowContentInset = 16;
    static constexpr CGFloat separatorThickness = 0.5; // one pixel at scale 2
    static constexpr CGFloat sectionHeaderSpacing = 7; // about, header text to its group
    static constexpr CGFloat sectionFooterSpacing = 7; // about, group to its footer text

    // Navigation bar: the inline bar, the bar with a large title (title included), and the
    // leading inset of the large title and of the bar's items.
    static constexpr CGFloat navigationBarHeight = 44;
    static constexpr CGFloat largeTitleNavigationBarHeight = 96;
    static constexpr CGFloat navigationBarContentInset = 16;

    // Tab bar: the bar itself; the home indicator's strip lies below it.
    static constexpr CGFloat tabBarHeight = 49;
    static constexpr CGFloat tabBarItemSymbolSize = 25; // about
    static constexpr CGFloat tabBarItemTitleSize = 10;
    static constexpr CGFloat tabBarHeightWithHomeIndicator = tabBarHeight + homeIndicatorHeight;

    // Switch: the track and the knob inside it.
    static constexpr CGSize switchSize{51, 31};
    static constexpr CGFloat switchKnobDiameter = 27;

    // Slider: the rounded track and the thumb.
    static constexpr CGFloat sliderTrackHeight = 4;
    static constexpr CGFloat sliderThumbDiameter = 28;

    // Segmented control: the track's height and corner.
    static constexpr CGFloat segmentedControlHeight = 32;
    static constexpr CGFloat segmentedControlCornerRadius = 9; // about

    // Page control: the dots and the gap between two of them.
    static constexpr CGFloat pageIndicatorDiameter = 7; // about
    static constexpr CGFloat pageIndicatorSpacing = 9;  // about

    // Progress spinner at its default size.
    static constexpr CGFloat progressViewSize = 20; // about

    // Sheets: the top corners, the grabber and the dimming behind.
    static constexpr CGFloat sheetCornerRadius = 10; // about
    static constexpr CGSize sheetGrabberSize{36, 5};
    static constexpr double sheetDimmingOpacity = 0.4; // about

    // Alerts and menus.
    static constexpr CGFloat alertWidth = 270;
    static constexpr CGFloat alertCornerRadius = 14; // about
    static constexpr CGFloat alertButtonHeight = 44;
    static constexpr CGFloat menuCornerRadius = 13; // about
    static constexpr CGFloat actionSheetMargin = 8;
};

} // namespace platform
