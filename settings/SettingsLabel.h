#pragma once

#include "platform/ui/Views.h"

#include <string>

namespace tallyfern {

// A row symbol in the settings' two-tone style: white in front, brand red behind.
platform::View twoToneSymbol(const std::string& systemName);

// A row's title with its icon before it, laid out as the platform's label is; the icon may be any
// view, as some rows stack two symbols.
platform::View settingsLabel(const std::string& titleKey, platform::View icon);

} // namespace tallyfern
