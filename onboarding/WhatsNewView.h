#pragma once

#include "platform/ui/Views.h"

namespace tallyfern {

// The sheet that announces the lock-screen widgets; "Continue" sets `isPresented` to false.
struct WhatsNewView {
    platform::Binding<bool> isPresented;

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
