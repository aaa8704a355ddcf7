#include "widgets/WidgetType.h"

namespace tallyfern {

std::string rawValue(WidgetType type) {
    switch (type) {
    case WidgetType::subscribers:
        return "subscribers";
    case WidgetType::views:
        return "views";
    case WidgetType::combined:
        return "combined";
    }
    return {};
}

template <> std::optional<WidgetType> initRawValue<WidgetType>(std::string_view text) {
    for (auto type : {WidgetType::subscribers, WidgetType::views, WidgetType::combined})
        if (text == rawValue(type))
            return type;
    return std::nullopt;
}

std::string widgetKind(WidgetType type) {
    switch (type) {
    case WidgetType::subscribers:
        return "SubscriberCount";
    case WidgetType::views:
        return "ViewCount";
    case WidgetType::combined:
        return "CombinedCount";
    }
    return {};
}

std::ostream& operator<<(std::ostream& out, WidgetType type) {
    return out << rawValue(type);
}

} // namespace tallyfern
