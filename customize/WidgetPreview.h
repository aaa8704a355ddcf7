#pragma once

#include "core/YouTubeChannel.h"
#include "customize/WidgetPreviewPage.h"
#include "platform/ui/Views.h"

namespace tallyfern {

// The customise screen's "Preview" box: a pager over the five widget variants of the channel,
// bound to the screen's current page.
struct WidgetPreview {
    platform::Binding<YouTubeChannel> channel;
    platform::Binding<WidgetPreviewPage> currentPage;

    static constexpr platform::CGFloat height = 260;

    platform::View body(const platform::EnvironmentValues& environment) const;
};

} // namespace tallyfern
