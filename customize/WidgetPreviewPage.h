#pragma once

#include "customize/WidgetSize.h"
#include "platform/ui/geometry/Geometry.h"
#include "widgets/WidgetType.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

// The five in-app widget variants, in the order the preview pager shows them.
enum class WidgetPreviewPage {
    subscribersSmall = 0,
    subscribersMedium = 1,
    viewsSmall = 2,
    viewsMedium = 3,
    combinedMedium = 4,
};

int rawValue(WidgetPreviewPage page);
// None for any value outside 0 to 4.
std::optional<WidgetPreviewPage> widgetPreviewPageFromRawValue(int rawValue);
const std::vector<WidgetPreviewPage>& allWidgetPreviewPages();

WidgetType widgetType(WidgetPreviewPage page);
WidgetSize widgetSize(WidgetPreviewPage page);
// The name in share file names and events: "views_small".
std::string slug(WidgetPreviewPage page);

// Where the page's widget sits on the 1200-point share card: its width before scaling (the height
// is always 155), its scale and its vertical offset from the canvas centre (positive is down).
platform::CGFloat cardWidth(WidgetPreviewPage page);
double cardScale(WidgetPreviewPage page);
platform::CGFloat cardOffsetY(WidgetPreviewPage page);

} // namespace tallyfern
