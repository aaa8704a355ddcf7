#pragma once

#include "core/YouTubeChannel.h"
#include "platform/ui/UIImage.h"
#include "widgets/WidgetType.h"

#include <string>
#include <vector>

namespace tallyfern {

// One sample widget of the welcome showcase: a made-up channel drawn as one widget family.
struct OnboardingWidgetShowcaseItem {
    enum class Family { small, medium, lockscreen };

    std::string id; // channelId, "-", family, "-", widget type
    YouTubeChannel channel;
    Family family = Family::small;
    WidgetType widgetType = WidgetType::subscribers;
    platform::UIImage channelImage;

    OnboardingWidgetShowcaseItem(YouTubeChannel channel, Family family, WidgetType widgetType,
                                 platform::UIImage channelImage);

    // The seven samples, made anew on every call.
    static std::vector<OnboardingWidgetShowcaseItem> samples();
};

// "small", "medium", "lockscreen".
std::string caseName(OnboardingWidgetShowcaseItem::Family family);

} // namespace tallyfern

template <> struct std::hash<tallyfern::OnboardingWidgetShowcaseItem::Family> {
    std::size_t operator()(tallyfern::OnboardingWidgetShowcaseItem::Family family) const {
        return std::hash<int>()(static_cast<int>(family));
    }
};
