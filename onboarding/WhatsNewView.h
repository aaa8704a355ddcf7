#pragma once

#include "platform/ui/Views.h"

namespace tallyfern {

// The sheet that announces the lock-screen widgets: a title, one feature row, an animated picture of
// the widget and "Continue", which sets `isPresented` to false.
struct WhatsNewView {
    platform::Binding<bool> isPresented;

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
