#pragma once

#include "Gallery.h"
#include "platform/ui/State.h"
#include "platform/ui/View.h"

#include <functional>
#include <string>
#include <vector>

// The pieces the page files share; each page file hands its pages to the registry.
namespace gallery {

// A page's frame: its title in the large-title style over the grouped background.
platform::View page(const std::string& title, std::vector<platform::View> content);
// A rounded group of rows, as forms draw them.
platform::View group(std::vector<platform::View> rows);
// A small grey caption naming what the next row shows.
platform::View caption(const std::string& text);

// A view whose body keeps state (a presentation's flag, a toggle's value), written inline.
struct Stateful {
    std::function<platform::View(platform::ViewContext&)> make;
    platform::View body(platform::ViewContext& context) const { return make(context); }
};

std::vector<GalleryPage> controlPages();
std::vector<GalleryPage> containerPages();
std::vector<GalleryPage> presentationPages();

} // namespace gallery
