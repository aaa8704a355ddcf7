#include "GalleryWindow.h"

#include "Gallery.h"
#include "platform/ui/Views.h"
#include "platform/ui/window/AppHost.h"

#include <exception>
#include <iostream>

namespace gallery {

using namespace platform;

namespace {

View pagePicker(const std::vector<GalleryPage>& pages) {
    std::vector<View> rows;
    for (const auto& page : pages)
        // Rows of links to screens, with their chevrons.
        rows.push_back(NavigationLink(page.view, Text::verbatim(page.name))
                           .environment(&EnvironmentValues::showsNavigationChevron, true));
    return NavigationStack(List(rows).navigationTitle("Gallery"));
}

} // namespace

int showInWindow(const std::string& page) {
    auto pages = galleryPages();
    std::optional<View> shown;
    if (page.empty()) {
        shown = pagePicker(pages);
    } else {
        for (const auto& each : pages)
            if (each.name == page)
                shown = each.view;
        if (!shown) {
            std::cerr << "gallery: no page is called \"" << page << "\"\n";
            return 1;
        }
    }
    try {
        AppHost app(*shown, AppHostOptions{.title = page.empty() ? "Gallery" : "Gallery: " + page,
                                           .size = {pageWidth, pageHeight}});
        app.run();
    } catch (const std::exception& failure) {
        std::cerr << "gallery: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace gallery
