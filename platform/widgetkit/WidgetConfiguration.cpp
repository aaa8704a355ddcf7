#include "WidgetConfiguration.h"

#include <algorithm>

namespace platform {

bool WidgetConfiguration::supports(WidgetFamily family) const {
    return std::find(names_.supportedFamilies.begin(), names_.supportedFamilies.end(), family) !=
           names_.supportedFamilies.end();
}

} // namespace platform
