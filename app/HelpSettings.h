#pragma once

#include "platform/foundation/URL.h"

#include <string>

namespace tallyfern {

// The page that finds a channel's ID from its address: "/youtube-channel-id.php" on the host that
// the build's setting names.
platform::URL channelIdFinderPage();
// The recipient of contact mail, a setting of the build.
std::string supportEmailAddress();

} // namespace tallyfern
