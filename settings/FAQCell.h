#pragma once

#include "platform/ui/Views.h"

#include <string>

namespace tallyfern {

// One question of the FAQ screen: tapped, it opens to show its answer and turns its chevron, and
// tapped again it closes. Closed when it first appears.
struct FAQCell {
    std::string question; // a localisable key
    std::string answer;   // a localisable key

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
