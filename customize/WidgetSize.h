#pragma once

#include "platform/ui/geometry/Geometry.h"

namespace tallyfern {

// The two in-app widget cards; both are 155 points high.
enum class WidgetSize { small, medium };

platform::CGFloat width(WidgetSize size);
inline constexpr platform::CGFloat widgetCardHeight = 155;

} // namespace tallyfern
