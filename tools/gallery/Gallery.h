#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class UIDriver;
}

namespace gallery {

// One screen of the gallery: every control or container of a kind, in the states it can be in.
// States a user reaches by hand (an open sheet, a pushed screen, a revealed row) are reached by
// the script, which drives the page as a user would before it is drawn.
struct GalleryPage {
    std::string name; // also the file name stem of its pictures
    platform::View view;
    std::function<void(platform::UIDriver&)> script = {};
};

// Every page, in the order the gallery shows them: the one list of pages.
std::vector<GalleryPage> galleryPages();

// The size a page is drawn at: a common phone's screen.
inline constexpr double pageWidth = 393, pageHeight = 852;

} // namespace gallery
