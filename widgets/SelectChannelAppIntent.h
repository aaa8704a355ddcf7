#pragma once

#include "platform/intents/AppIntent.h"
#include "widgets/YouTubeChannelParam.h"

#include <optional>
#include <string>

namespace tallyfern {

// The configuration of every widget kind: the stored channel it shows. Replaces the older custom
// intent "SelectChannelIntent", so widgets configured with that one carry over.
struct SelectChannelAppIntent : platform::WidgetConfigurationIntent {
    platform::IntentParameter<YouTubeChannelParam> channel{"Channel"};

    static constexpr auto configurationParameter = &SelectChannelAppIntent::channel;

    std::string title() const override { return "Select Channel"; }
    std::optional<std::string> intentClassName() const override { return "SelectChannelIntent"; }
    std::optional<platform::ParameterSummary> parameterSummary() const override {
        return platform::ParameterSummary{"View ", channel.title};
    }
};

} // namespace tallyfern
