#pragma once

#include "Gallery.h"
#include "platform/imageio/Bitmap.h"
#include "platform/ui/Environment.h"

#include <string>

namespace gallery {

// Draws a page as a user would see it: hosted at the page size on a test clock, its script run,
// then the clock moved on until what the script set off has finished animating.
platform::Bitmap renderPage(const GalleryPage& page, platform::ColorScheme scheme, double scale = 1);

// The file name of a page's picture in a scheme: "buttons-dark.png".
std::string pictureName(const GalleryPage& page, platform::ColorScheme scheme);

} // namespace gallery
