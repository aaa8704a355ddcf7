#pragma once

#include "platform/ui/Views.h"
#include "widgets/SimpleEntry.h"
#include "widgets/WidgetType.h"

#include <string>

namespace tallyfern {

// The picture of the app's assets with this name, or the "person.circle" symbol when there is none.
platform::UIImage onboardingAvatarImage(const std::string& assetName);

// The sample entries of the onboarding cards: the preview channel with the sample's name, avatar
// and counts, dated now.
SimpleEntry makeAddWidgetSampleEntry(WidgetType widgetType, const std::string& channelName);
SimpleEntry makeSearchSampleEntry(WidgetType widgetType, const std::string& channelName);

// The sample entry's medium widget as both cards draw it, reserving its scaled size in the layout.
platform::View scaledSampleMediumWidget(const SimpleEntry& entry, platform::CGFloat scale);

} // namespace tallyfern
