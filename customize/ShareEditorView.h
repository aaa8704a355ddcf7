#pragma once

#include "core/YouTubeChannel.h"
#include "customize/WidgetPreviewPage.h"
#include "platform/ui/Views.h"

namespace tallyfern {

// The "Share" sheet of the customise screen: a rendered preview of the share card, the card's
// controls, and the export of the card as a PNG handed to the share sheet.
struct ShareEditorView {
    YouTubeChannel channel;
    WidgetPreviewPage page = WidgetPreviewPage::subscribersSmall;
    platform::ColorScheme colorScheme = platform::ColorScheme::light; // the card is drawn in it

    platform::View body(platform::ViewContext& context) const;

    // How long a change waits before the preview is drawn again: a slider drag renders once it
    // pauses.
    static constexpr double previewDelay = 0.12;

private:
    class Session;
};

} // namespace tallyfern
