#pragma once

#include "platform/foundation/JSON.h"
#include "widgets/SimpleEntry.h"

namespace tallyfern {

// An entry as the command line prints it: the channel (or null), the widget type and the retry flag.
platform::JSON describe(const SimpleEntry& entry);

} // namespace tallyfern
