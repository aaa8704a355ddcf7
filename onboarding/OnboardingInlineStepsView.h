#pragma once

#include "platform/ui/Views.h"

#include <string>

namespace tallyfern {

// One numbered step: a red badge with the number beside the step's text.
struct OnboardingInlineStepRow {
    std::string number; // drawn verbatim
    std::string text;   // a localisable key

    static constexpr platform::CGFloat badgeSide = 22;

    platform::View body() const;
};

// The two numbered steps under the add-widget card's sample widget.
struct OnboardingInlineStepsView {
    std::string firstStep;
    std::string secondStep;

    platform::View body() const;
};

} // namespace tallyfern
