#pragma once

#include "core/YouTubeChannel.h"
#include "platform/ui/Views.h"

#include <functional>

namespace tallyfern {

// "Reset" in the colours header: always shown, whether or not the channel has colours of its own.
struct ResetButton {
    std::function<void()> onReset;
    platform::Binding<YouTubeChannel> channel; // not read: the screen resets its own copy

    platform::View body() const;
};

} // namespace tallyfern
