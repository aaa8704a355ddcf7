#include "widgets/FormattedCaption.h"

namespace tallyfern {

std::string FormattedCaption::key(WidgetType type) {
    switch (type) {
    case WidgetType::subscribers:
        return "Total subscribers";
    case WidgetType::views:
        return "Total views";
    case WidgetType::combined:
        return "";
    }
    return "";
}

platform::View FormattedCaption::body() const {
    return platform::Text(key(widgetType));
}

} // namespace tallyfern
