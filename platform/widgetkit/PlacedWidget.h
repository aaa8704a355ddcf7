#pragma once

#include "WidgetFamily.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/geometry/Color.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// One widget on the stand-in home screen, as the host state keeps it.
struct PlacedWidget {
    std::string identifier;
    std::string kind;
    WidgetFamily family = WidgetFamily::systemSmall;
    std::optional<std::string> entityIdentifier; // the configured entity; none: not configured
    ColorScheme colorScheme = ColorScheme::light;
    WidgetRenderingMode renderingMode = WidgetRenderingMode::fullColor;
    std::optional<Date> nextRefresh; // planned by the running host; none: only on request

    JSON encode() const;
    // Throws DecodingError.
    static PlacedWidget decode(const JSON& value, const std::vector<std::string>& codingPath = {});
    bool operator==(const PlacedWidget&) const = default;
};

std::optional<WidgetFamily> widgetFamilyNamed(const std::string& name);
std::optional<WidgetRenderingMode> widgetRenderingModeNamed(const std::string& name);

} // namespace platform
