#pragma once

#include "platform/ui/Views.h"

#include <string>

namespace tallyfern {

// The mock search's one result: avatar, name and a red checkmark.
struct OnboardingSearchResultCard {
    std::string name;      // drawn verbatim
    std::string imageName; // a picture of the app's assets

    static constexpr platform::CGFloat avatarSide = 44;

    platform::View body() const;
};

} // namespace tallyfern
