#pragma once

#include "core/WidgetSettings.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tallyfern {

// The figure a widget shows.
enum class WidgetType { subscribers, views, combined };

// "subscribers", "views", "combined".
std::string rawValue(WidgetType type);
// Exact, case-sensitive matches only.
template <> std::optional<WidgetType> initRawValue<WidgetType>(std::string_view text);
// The kind of the widget that shows this figure: "SubscriberCount", "ViewCount", "CombinedCount".
std::string widgetKind(WidgetType type);

std::ostream& operator<<(std::ostream& out, WidgetType type);

} // namespace tallyfern
