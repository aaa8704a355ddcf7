#pragma once

#include "platform/ui/View.h"

namespace platform {

// A row of dots, one per page, the current one in the current-page tint: the look of
// PageControlAppearance::shared() (7-point dots, 9 apart).
class PageControl : public View {
public:
    PageControl(int numberOfPages, int currentPage);
};

} // namespace platform
