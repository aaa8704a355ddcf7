#pragma once

#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace gallery {

// One screen of the gallery: every control or container of a kind, in the states it can be in.
struct GalleryPage {
    std::string name; // also the file name stem of its pictures
    platform::View view;
};

// Every page, in the order the gallery shows them.
std::vector<GalleryPage> galleryPages();

// The size a page is drawn at: a common phone's screen.
inline constexpr double pageWidth = 393, pageHeight = 852;

} // namespace gallery
