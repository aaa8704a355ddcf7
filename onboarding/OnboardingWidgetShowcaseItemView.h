#pragma once

#include "onboarding/OnboardingWidgetShowcaseItem.h"
#include "platform/ui/Views.h"

namespace tallyfern {

// One sample of the showcase as its real widget view: small and medium scaled down with a margin,
// the lock-screen one at its own size on a rounded plate.
struct OnboardingWidgetShowcaseItemView {
    OnboardingWidgetShowcaseItem item;
    platform::CGFloat widgetScale = 0.86;
    platform::CGFloat lockscreenWidth = 172;
    platform::CGFloat lockscreenHeight = 78;

    static constexpr platform::CGFloat margin = 12;

    platform::View body() const;
};

} // namespace tallyfern
