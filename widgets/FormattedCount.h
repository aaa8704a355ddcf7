#pragma once

#include "core/AppGroup.h"
#include "platform/ui/Views.h"

#include <optional>
#include <string>

namespace tallyfern {

// A count as the user chose to read it: grouped digits, or a compact figure with
// "simplifyNumbers" on. The stored settings are read each time the view is laid out.
struct FormattedCount {
    std::string count = {};              // digits as the API gives them
    std::optional<double> fontSize = {}; // none: the size and design of the surrounding font
    platform::Font::Weight fontWeight = platform::Font::Weight::regular;
    platform::AppStorage<bool> simplifyNumbers = StoreKeys::simplifyNumbers();
    platform::TextStorage widgetFontRawValue = StoreKeys::widgetFont();

    std::string displayText() const;
    platform::View body() const;
};

} // namespace tallyfern
