#include "GalleryRender.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/host/UIDriver.h"

namespace gallery {

using namespace platform;

namespace {

constexpr double frame = 1.0 / 60;
// Longer than any transition or spring the layer plays; a view that animates for ever (a
// spinner) is drawn as it is at this point.
constexpr double longestAnimation = 3;

// An animation asks for its next frame one frame ahead; a deadline further off is other work (a
// timeline's next tick) that the picture does not wait for.
bool frameIsDue(UIDriver& driver) {
    auto next = MainQueue::main().nextDeadline();
    return next && next->timeIntervalSince(driver.clock().now()) <= frame;
}

} // namespace

Bitmap renderPage(const GalleryPage& page, ColorScheme scheme, double scale) {
    RenderOptions options;
    options.size = {pageWidth, pageHeight};
    options.scale = scale;
    options.colorScheme = scheme;
    options.label = pictureName(page, scheme);
    UIDriver driver(page.view, options);
    if (page.script)
        page.script(driver);
    for (double waited = 0; waited < longestAnimation && frameIsDue(driver); waited += frame)
        driver.advance(frame);
    return driver.snapshot();
}

std::string pictureName(const GalleryPage& page, ColorScheme scheme) {
    return page.name + (scheme == ColorScheme::dark ? "-dark" : "-light") + ".png";
}

} // namespace gallery
