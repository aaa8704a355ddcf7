#include "Gallery.h"
#include "platform/ui/Views.h"

#include <utility>

namespace gallery {

using namespace platform;

namespace {

// A page's frame: its title in the large-title style over a grouped background.
View page(const std::string& title, std::vector<View> content) {
    std::vector<View> rows{View(Text(title).font(Font::largeTitle()).bold())};
    for (auto& view : content)
        rows.push_back(std::move(view));
    return VStack(HorizontalAlignment::leading, 16, rows)
        .padding(16)
        .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading})
        .background(View(Color(UIColor::systemGroupedBackground())));
}

// A rounded group of rows, as forms draw them.
View group(std::vector<View> rows) {
    return VStack(HorizontalAlignment::leading, 12, rows)
        .padding(16)
        .frame({.maxWidth = infinity, .alignment = Alignment::leading})
        .background(View(Color(UIColor::secondarySystemGroupedBackground())))
        .cornerRadius(10);
}

View textStyles() {
    std::vector<std::pair<const char*, Font>> styles{
        {"Large Title", Font::largeTitle()}, {"Title", Font::title()},
        {"Title 2", Font::title2()},         {"Title 3", Font::title3()},
        {"Headline", Font::headline()},      {"Body", Font::body()},
        {"Callout", Font::callout()},        {"Subheadline", Font::subheadline()},
        {"Footnote", Font::footnote()},      {"Caption", Font::caption()},
        {"Caption 2", Font::caption2()}};
    std::vector<View> rows;
    for (const auto& [name, font] : styles)
        rows.push_back(View(Text(name).font(font)));
    return page("Text",
                {group(rows), group({View(Text("Secondary label").foregroundColor(Color::secondary()))})});
}

View colours() {
    std::vector<std::pair<const char*, UIColor>> swatches{{"label", UIColor::label()},
                                                          {"secondaryLabel", UIColor::secondaryLabel()},
                                                          {"systemBlue", UIColor::systemBlue()},
                                                          {"systemRed", UIColor::systemRed()},
                                                          {"systemGreen", UIColor::systemGreen()},
                                                          {"systemOrange", UIColor::systemOrange()},
                                                          {"systemGray", UIColor::systemGray()},
                                                          {"systemGray6", UIColor::systemGray6()},
                                                          {"separator", UIColor::separator()},
                                                          {"systemFill", UIColor::systemFill()}};
    std::vector<View> rows;
    for (const auto& [name, colour] : swatches)
        rows.push_back(
            View(HStack({View(RoundedRectangle(6).fill(Color(colour)).frame(28, 28)), View(Text(name))})));
    return page("Colours", {group(rows)});
}

View buttons() {
    return page(
        "Buttons",
        {group({View(Button("Default", [] {})), View(Button("Plain", [] {}).buttonStyle(ButtonStyle::plain)),
                View(Button("Disabled", [] {}).disabled()), View(ProgressView())}),
         group({View(Text("Above the line")), View(Divider()), View(Text("Below the line"))})});
}

} // namespace

std::vector<GalleryPage> galleryPages() {
    return {{"text", textStyles()}, {"colours", colours()}, {"buttons", buttons()}};
}

} // namespace gallery
