#include "customize/WidgetPreview.h"

#include "customize/ShareableWidgetPreview.h"
#include "widgets/RoundedCorner.h"

namespace tallyfern {

using namespace platform;

View WidgetPreview::body(const EnvironmentValues& environment) const {
    bool dark = environment.colorScheme == ColorScheme::dark;
    View header =
        ZStack({
                   RoundedCorner(14, RectCorner::topLeft | RectCorner::topRight)
                       .fill(dark ? Color::black() : Color(UIColor::systemGray6()))
                       .frame({.height = 35, .maxWidth = infinity}),
                   Text("Preview").foregroundColor(Color(UIColor::label())).font(Font::subheadline()).bold(),
               })
            .padding(Edge::Set::horizontal, 7)
            .padding(Edge::top, 7)
            .accessibilityIdentifier("preview.header");

    YouTubeChannel shown = channel.get();
    std::vector<View> pages;
    for (auto page : allWidgetPreviewPages())
        pages.push_back(View(ShareableWidgetPreview{.channel = shown, .page = page}).tag(page));
    // The pager reaches up under the header and a little below its own slot, so the cards sit in
    // the middle of the box with the page dots under them.
    View pager = View(TabView(currentPage, std::move(pages)))
                     .tabViewStyle(TabViewStyle::page())
                     .padding(Edge::top, -40)
                     .padding(Edge::bottom, -8)
                     .accessibilityIdentifier("preview.pager");

    return VStack(HorizontalAlignment::center, 12, {header, pager})
        .frame(std::nullopt, height)
        .background(RoundedRectangle(16, RoundedCornerStyle::continuous)
                        .fill(dark ? Color(UIColor::systemGray6()) : Color::white()))
        .accessibilityIdentifier("widgetPreview")
        .padding(Edge::Set::horizontal, 16);
}

} // namespace tallyfern
