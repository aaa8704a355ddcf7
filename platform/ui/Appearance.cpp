#include "platform/ui/Appearance.h"

namespace platform {

NavigationBarAppearance& NavigationBarAppearance::shared() {
    static NavigationBarAppearance appearance;
    return appearance;
}

void NavigationBarAppearance::reset() {
    shared() = NavigationBarAppearance();
}

SegmentedControlAppearance& SegmentedControlAppearance::shared() {
    static SegmentedControlAppearance appearance;
    return appearance;
}

void SegmentedControlAppearance::reset() {
    shared() = SegmentedControlAppearance();
}

UIColor SegmentedControlAppearance::defaultSelectedSegmentTint() {
    return UIColor::dynamic(UIColor::whiteColor().resolved(ColorScheme::light),
                            UIColor::systemGray2().resolved(ColorScheme::dark));
}

PageControlAppearance& PageControlAppearance::shared() {
    static PageControlAppearance appearance;
    return appearance;
}

void PageControlAppearance::reset() {
    shared() = PageControlAppearance();
}

void Appearance::reset() {
    NavigationBarAppearance::reset();
    SegmentedControlAppearance::reset();
    PageControlAppearance::reset();
}

std::ostream& operator<<(std::ostream& out, const TextAttributes& attributes) {
    return out << "TextAttributes(" << attributes.foregroundColor << ", " << attributes.font << ")";
}

std::ostream& operator<<(std::ostream& out, const NavigationBarAppearance& appearance) {
    out << "NavigationBarAppearance(bar tint ";
    if (appearance.barTintColor)
        out << *appearance.barTintColor;
    else
        out << "none";
    return out << ", title " << appearance.titleTextColor << ", large title "
               << appearance.largeTitleTextColor << ")";
}

std::ostream& operator<<(std::ostream& out, const SegmentedControlAppearance& appearance) {
    return out << "SegmentedControlAppearance(background " << appearance.backgroundColor << ", selected tint "
               << appearance.selectedSegmentTintColor << ", normal " << appearance.normalTitleTextAttributes
               << ", selected " << appearance.selectedTitleTextAttributes << ")";
}

std::ostream& operator<<(std::ostream& out, const PageControlAppearance& appearance) {
    return out << "PageControlAppearance(current " << appearance.currentPageIndicatorTintColor << ", others "
               << appearance.pageIndicatorTintColor << ")";
}

} // namespace platform
