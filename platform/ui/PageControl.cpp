#include "platform/ui/PageControl.h"

#include "platform/ui/Appearance.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Stacks.h"

#include <string>
#include <vector>

namespace platform {

namespace {

View dots(int count, int current) {
    const auto& appearance = PageControlAppearance::shared();
    std::vector<View> views;
    for (int page = 0; page < count; ++page) {
        bool isCurrent = page == current;
        views.push_back(Circle()
                            .fill(Color(isCurrent ? appearance.currentPageIndicatorTintColor
                                                  : appearance.pageIndicatorTintColor))
                            .frame(Metrics::pageIndicatorDiameter, Metrics::pageIndicatorDiameter)
                            .accessibilityIdentifier(isCurrent ? "currentPageDot" : "pageDot"));
    }
    return HStack(VerticalAlignment::center, Metrics::pageIndicatorSpacing, views)
        .accessibilityLabel("page " + std::to_string(current + 1) + " of " + std::to_string(count))
        .accessibilityIdentifier("pageControl");
}

} // namespace

PageControl::PageControl(int numberOfPages, int currentPage) : View(dots(numberOfPages, currentPage)) {}

} // namespace platform
