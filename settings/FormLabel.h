#pragma once

#include "platform/ui/Views.h"

#include <optional>
#include <string>

namespace tallyfern {

// A settings row that leads somewhere outside the form: its title and icon, then a grey chevron.
struct FormLabel {
    std::string text;                              // a localisable key
    std::string icon;                              // a system symbol name
    std::optional<platform::Color> iconColor = {}; // none: the two-tone style

    platform::View body() const;
};

} // namespace tallyfern
