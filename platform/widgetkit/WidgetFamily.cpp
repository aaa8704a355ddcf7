#include "WidgetFamily.h"

namespace platform {

std::string description(WidgetFamily family) {
    switch (family) {
    case WidgetFamily::systemSmall:
        return "systemSmall";
    case WidgetFamily::systemMedium:
        return "systemMedium";
    case WidgetFamily::systemLarge:
        return "systemLarge";
    case WidgetFamily::systemExtraLarge:
        return "systemExtraLarge";
    case WidgetFamily::accessoryCircular:
        return "accessoryCircular";
    case WidgetFamily::accessoryRectangular:
        return "accessoryRectangular";
    case WidgetFamily::accessoryInline:
        return "accessoryInline";
    }
    return "unknown";
}

std::string description(WidgetRenderingMode mode) {
    switch (mode) {
    case WidgetRenderingMode::fullColor:
        return "fullColor";
    case WidgetRenderingMode::accented:
        return "accented";
    case WidgetRenderingMode::vibrant:
        return "vibrant";
    }
    return "unknown";
}

std::ostream& operator<<(std::ostream& out, WidgetFamily family) {
    return out << description(family);
}
std::ostream& operator<<(std::ostream& out, WidgetRenderingMode mode) {
    return out << description(mode);
}

} // namespace platform
