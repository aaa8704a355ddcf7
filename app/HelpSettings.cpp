#include "app/HelpSettings.h"

#include "platform/foundation/Bundle.h"

#include <stdexcept>

namespace tallyfern {

platform::URL channelIdFinderPage() {
    auto host = platform::Bundle::main()->setting("TALLYFERN_CHANNEL_ID_FINDER_HOST");
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    auto page = platform::URL::string(host + "/youtube-channel-id.php");
    if (!page)
        throw std::runtime_error("TALLYFERN_CHANNEL_ID_FINDER_HOST is not an address");
    return *page;
}

std::string supportEmailAddress() {
    return platform::Bundle::main()->setting("TALLYFERN_SUPPORT_EMAIL");
}

} // namespace tallyfern
