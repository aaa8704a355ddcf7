#pragma once

#include "platform/app/UIApplicationDelegate.h"

namespace platform {

// The advertising SDK's application-delegate hook.
class AdvertisingApplicationDelegate {
public:
    static AdvertisingApplicationDelegate& shared() {
        static AdvertisingApplicationDelegate delegate;
        return delegate;
    }

    // The desktop build carries no advertising SDK, so the launch it is told of changes nothing.
    bool didFinishLaunching(UIApplication&, const std::optional<UIApplicationLaunchOptions>&) { return true; }
};

} // namespace platform
