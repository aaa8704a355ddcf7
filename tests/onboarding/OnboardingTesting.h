#pragma once

#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/ui/Views.h"

#include <cmath>
#include <string>
#include <vector>

namespace tftest {

// The onboarding events waiting in the recorder's queue, oldest first.
inline std::vector<std::string> onboardingEvents() {
    std::vector<std::string> names;
    for (const auto& event : platform::AnalyticsRecorder::mainInstance().queuedEvents())
        if (event.name.starts_with("onboarding."))
            names.push_back(event.name);
    return names;
}

inline bool sameColor(const platform::RGBA& a, const platform::RGBA& b) {
    return std::abs(a.red - b.red) < 1e-3 && std::abs(a.green - b.green) < 1e-3 &&
           std::abs(a.blue - b.blue) < 1e-3 && std::abs(a.alpha - b.alpha) < 1e-3;
}

} // namespace tftest
