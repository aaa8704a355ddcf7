#pragma once

#include "platform/foundation/URL.h"
#include "platform/ui/View.h"

#include <string>

namespace platform {

// Text in the tint that opens its destination through the environment's `openURL` when tapped.
class Link : public View {
public:
    Link(std::string titleKey, URL destination);
};

} // namespace platform
