#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/geometry/Color.h"

#include <optional>
#include <ostream>

namespace platform {

// The look of every control of a kind. The app sets these once at launch, before its first window,
// and every control made afterwards draws with them; until then they hold the phone's own look.
// Each kind has one shared value, used on the main queue only: nothing locks it, so code on other
// threads must not read or write it.
//
//     SegmentedControlAppearance::shared().selectedSegmentTintColor = UIColor::systemRed();
//
// Colours stay unresolved, so one setting serves the light and the dark scheme.

// Text a control draws in one state.
struct TextAttributes {
    UIColor foregroundColor = UIColor::label();
    Font font = Font::body();
    bool operator==(const TextAttributes&) const = default;
};

struct NavigationBarAppearance {
    // The bar's background. None: the bar's own translucent material, which lets the content
    // scrolled under it show through.
    std::optional<UIColor> barTintColor;
    // The inline title (headline, centred) and the large title (34 bold, leading).
    UIColor titleTextColor = UIColor::label();
    UIColor largeTitleTextColor = UIColor::label();

    static NavigationBarAppearance& shared();
    // Back to the phone's look (tests share one process).
    static void reset();
    bool operator==(const NavigationBarAppearance&) const = default;
};

struct SegmentedControlAppearance {
    // The track behind the segments.
    UIColor backgroundColor = UIColor::tertiarySystemFill();
    // The raised segment that marks the choice: white in the light scheme, a light grey in the
    // dark one.
    UIColor selectedSegmentTintColor = defaultSelectedSegmentTint();
    // Segment titles, 13 points: medium for the others, semibold for the chosen one.
    TextAttributes normalTitleTextAttributes{UIColor::label(), Font::system(13, Font::Weight::medium)};
    TextAttributes selectedTitleTextAttributes{UIColor::label(), Font::system(13, Font::Weight::semibold)};

    const TextAttributes& titleTextAttributes(bool selected) const {
        return selected ? selectedTitleTextAttributes : normalTitleTextAttributes;
    }

    static SegmentedControlAppearance& shared();
    static void reset();
    static UIColor defaultSelectedSegmentTint();
    bool operator==(const SegmentedControlAppearance&) const = default;
};

struct PageControlAppearance {
    // The dot of the page shown, and the dots of the others.
    UIColor currentPageIndicatorTintColor = UIColor::label();
    UIColor pageIndicatorTintColor = UIColor::tertiaryLabel();

    static PageControlAppearance& shared();
    static void reset();
    bool operator==(const PageControlAppearance&) const = default;
};

// All kinds at once.
struct Appearance {
    static void reset();
};

std::ostream& operator<<(std::ostream& out, const TextAttributes& attributes);
std::ostream& operator<<(std::ostream& out, const NavigationBarAppearance& appearance);
std::ostream& operator<<(std::ostream& out, const SegmentedControlAppearance& appearance);
std::ostream& operator<<(std::ostream& out, const PageControlAppearance& appearance);

} // namespace platform
