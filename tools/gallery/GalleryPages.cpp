#include "GalleryParts.h"
#include "platform/ui/Views.h"

#include <utility>

namespace gallery {

using namespace platform;

View page(const std::string& title, std::vector<View> content) {
    std::vector<View> rows{View(Text(title).font(Font::largeTitle()).bold())};
    for (auto& view : content)
        rows.push_back(std::move(view));
    return VStack(HorizontalAlignment::leading, 16, rows)
        .padding(16)
        .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading})
        .background(View(Color(UIColor::systemGroupedBackground())));
}

View group(std::vector<View> rows) {
    return VStack(HorizontalAlignment::leading, 12, rows)
        .padding(16)
        .frame({.maxWidth = infinity, .alignment = Alignment::leading})
        .background(View(Color(UIColor::secondarySystemGroupedBackground())))
        .cornerRadius(10);
}

View caption(const std::string& text) {
    return Text(text).font(Font::footnote()).foregroundColor(Color::secondary());
}

std::vector<GalleryPage> galleryPages() {
    std::vector<GalleryPage> pages;
    for (auto part : {controlPages, containerPages, presentationPages})
        for (auto& each : part())
            pages.push_back(std::move(each));
    return pages;
}

} // namespace gallery
