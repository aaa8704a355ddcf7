#pragma once

#include <ostream>
#include <string>

namespace platform {

// The widget families and how the system draws a widget's content. Their descriptions are the case
// names ("systemSmall"), which deep links carry.
enum class WidgetFamily {
    systemSmall,
    systemMedium,
    systemLarge,
    systemExtraLarge,
    accessoryCircular,
    accessoryRectangular,
    accessoryInline
};
enum class WidgetRenderingMode { fullColor, accented, vibrant };

std::string description(WidgetFamily family);
std::string description(WidgetRenderingMode mode);

std::ostream& operator<<(std::ostream& out, WidgetFamily family);
std::ostream& operator<<(std::ostream& out, WidgetRenderingMode mode);

} // namespace platform
