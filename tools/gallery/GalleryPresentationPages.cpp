// The pages of navigation, tabs and what is presented over a screen. Presented states are
// reached by the page's script, tapping what a user would tap.
#include "GalleryParts.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"

#include <string>
#include <vector>

namespace gallery {

using namespace platform;

namespace {

View channelRows() {
    std::vector<View> rows;
    for (const char* name : {"Alpha Garden", "Bravo Kitchen", "Charlie Builds"})
        rows.push_back(View(NavigationLink(
            VStack({View(Text::verbatim(name).font(Font::title2())), View(Text("12,400 subscribers"))})
                .navigationTitle(name),
            Text::verbatim(name))));
    return List({View(Section(rows, {.header = Text("Channels")}))});
}

std::vector<ToolbarItem> barItems() {
    return {ToolbarItem(ToolbarItemPlacement::navigationBarLeading, Button("Edit", [] {})),
            ToolbarItem(ToolbarItemPlacement::navigationBarTrailing,
                        Button(ButtonAction{"add", [] {}}, Image::systemName("plus.circle.fill")))};
}

View navigation(NavigationBarTitleDisplayMode mode) {
    return NavigationStack(
        channelRows().navigationTitle("Channels").navigationBarTitleDisplayMode(mode).toolbar(barItems()));
}

View tabBar() {
    return TabView(
        {View(page("Home", {group({View(Text("The first tab"))})}).tabItem("Home", "house.fill").tag(0)),
         View(page("Reminders", {}).tabItem("Reminders", "bell.badge.fill").tag(1)),
         View(page("Settings", {}).tabItem("Settings", "gear").tag(2))});
}

View pager() {
    std::vector<View> cards;
    const std::vector<std::pair<const char*, UIColor>> pages{{"Views", UIColor::systemBlue()},
                                                             {"Subscribers", UIColor::systemGreen()},
                                                             {"Videos", UIColor::systemOrange()}};
    for (const auto& [title, colour] : pages)
        cards.push_back(
            View(RoundedRectangle(16)
                     .fill(Color(colour))
                     .overlay(View(Text(title).font(Font::title()).bold().foregroundColor(Color::white())))
                     .padding(EdgeInsets{24, 24, 56, 24})));
    return VStack(HorizontalAlignment::leading, 0,
                  {View(Text("Pages").font(Font::largeTitle()).bold().padding(16)),
                   View(TabView(cards).tabViewStyle(
                       TabViewStyle::page(TabViewStyle::IndexDisplayMode::always)))})
        .background(View(Color(UIColor::systemGroupedBackground())));
}

// A screen with one button that sets the flag a presentation is bound to.
View presenterPage(const std::string& title, const std::string& buttonTitle, const State<bool>& shown) {
    return page(title, {group({View(Text("Fern Valley Films")), View(Divider()),
                               View(Button(buttonTitle, [shown] { shown.set(true); }))})});
}

View sheet() {
    return Stateful{[](ViewContext& context) {
        auto shown = context.state("shown", false);
        return presenterPage("Sheet", "Show Sheet", shown).sheet(shown.binding(), [] {
            return View(page("Details", {group({View(Text("A sheet over the dimmed screen."))})})
                            .presentationDragIndicator(Visibility::visible));
        });
    }};
}

View alert() {
    return Stateful{[](ViewContext& context) {
        auto shown = context.state("shown", false);
        return presenterPage("Alert", "Show Alert", shown)
            .alert(
                "Remove Channel?", shown.binding(),
                {DialogButton{"Cancel", ButtonRole::cancel}, DialogButton{"Remove", ButtonRole::destructive}},
                "Its widgets will show nothing.");
    }};
}

View confirmationDialog() {
    return Stateful{[](ViewContext& context) {
        auto shown = context.state("shown", false);
        return presenterPage("Dialog", "Show Dialog", shown)
            .confirmationDialog("Share the widget", shown.binding(), Visibility::visible,
                                {DialogButton{"Save Picture"}, DialogButton{"Copy Path"},
                                 DialogButton{"Delete", ButtonRole::destructive}},
                                "Choose what to do with the picture.");
    }};
}

View contextMenu() {
    return page(
        "Context Menu",
        {group(
            {View(Text("Fern Valley Films")
                      .frame({.maxWidth = infinity, .alignment = Alignment::leading})
                      .contentShape(Rectangle())
                      .contextMenu(
                          {DialogButton{"Refresh", ButtonRole::none, {}, "arrow.clockwise.circle.fill"},
                           DialogButton{"Share", ButtonRole::none, {}, "square.and.arrow.up"},
                           DialogButton{"Remove", ButtonRole::destructive, {}, "exclamationmark.triangle"}})),
             View(Text("Bravo Kitchen"))})});
}

View pickerMenu() {
    return Stateful{[](ViewContext& context) {
        auto interval = context.state("interval", 24);
        return page("Picker Menu", {group({View(Picker("Refresh", interval.binding(),
                                                       std::vector<std::pair<std::string, int>>{
                                                           {"Hourly", 1}, {"Daily", 24}, {"Weekly", 168}})),
                                           View(Text("Bravo Kitchen"))})});
    }};
}

// Colour wells in rows; a tap on a well opens the picker sheet.
View colourPicker() {
    return Stateful{[](ViewContext& context) {
        auto accent = context.state("accent", Color(UIColor::systemBlue()));
        auto text = context.state("text", Color(UIColor::systemOrange()));
        return page("Colour Picker",
                    {group({View(ColorPicker("Accent Colour", accent.binding(), false)),
                            View(ColorPicker("Text Colour", text.binding()))})});
    }};
}

} // namespace

std::vector<GalleryPage> presentationPages() {
    return {
        {"navigation-large", navigation(NavigationBarTitleDisplayMode::large)},
        {"navigation-inline", navigation(NavigationBarTitleDisplayMode::inline_)},
        {"navigation-pushed", navigation(NavigationBarTitleDisplayMode::automatic),
         [](UIDriver& driver) { driver.tap("Bravo Kitchen"); }},
        {"tab-bar", tabBar()},
        {"tab-pages", pager()},
        {"sheet", sheet(), [](UIDriver& driver) { driver.tap("Show Sheet"); }},
        {"alert", alert(), [](UIDriver& driver) { driver.tap("Show Alert"); }},
        {"confirmation-dialog", confirmationDialog(), [](UIDriver& driver) { driver.tap("Show Dialog"); }},
        {"context-menu", contextMenu(), [](UIDriver& driver) { driver.longPress("Fern Valley Films"); }},
        {"picker-menu", pickerMenu(), [](UIDriver& driver) { driver.tap("Daily"); }},
        {"colour-well", colourPicker()},
        {"colour-picker", colourPicker(), [](UIDriver& driver) { driver.tap("Accent Colour"); }}};
}

} // namespace gallery
