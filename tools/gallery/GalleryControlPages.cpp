// The pages of single controls: text, colours, buttons, switches, pickers, fields, sliders, labels.
#include "GalleryParts.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"

#include <string>
#include <utility>
#include <vector>

namespace gallery {

using namespace platform;

namespace {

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
                {group(rows), group({View(Text("Primary label")),
                                     View(Text("Secondary label").foregroundColor(Color::secondary()))})});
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
    auto nothing = [] {};
    return page(
        "Buttons",
        {caption("STYLES"),
         group({View(Button("Default", nothing)),
                View(Button("Plain", nothing).buttonStyle(ButtonStyle::plain)),
                View(Button("Bordered", nothing).buttonStyle(ButtonStyle::bordered)),
                View(Button("Prominent", nothing).buttonStyle(ButtonStyle::borderedProminent)),
                View(Button("Tinted", nothing).tint(Color(UIColor::systemPurple())))}),
         caption("ROLES AND STATES"),
         group({View(Button("Delete", ButtonRole::destructive, nothing)),
                View(Button("Delete", ButtonRole::destructive, nothing).buttonStyle(ButtonStyle::bordered)),
                View(Button("Cancel", ButtonRole::cancel, nothing)),
                View(Button("Disabled", nothing).disabled()),
                View(Button("Disabled", nothing).buttonStyle(ButtonStyle::borderedProminent).disabled())})});
}

View toggles() {
    return Stateful{[](ViewContext& context) {
        auto on = context.state("on", true);
        auto off = context.state("off", false);
        return page(
            "Toggles",
            {group({View(Toggle("On", on.binding())), View(Toggle("Off", off.binding())),
                    View(Toggle("Tinted", Binding<bool>::constant(true)).tint(Color(UIColor::systemBlue()))),
                    View(Toggle("Disabled on", Binding<bool>::constant(true)).disabled()),
                    View(Toggle("Disabled off", Binding<bool>::constant(false)).disabled())})});
    }};
}

std::vector<std::pair<std::string, int>> intervals() {
    return {{"Hourly", 1}, {"Daily", 24}, {"Weekly", 168}};
}

View pickers() {
    return Stateful{[](ViewContext& context) {
        auto interval = context.state("interval", 24);
        return page("Pickers",
                    {caption("MENU"), group({View(Picker("Refresh", interval.binding(), intervals()))}),
                     caption("SEGMENTED"),
                     group({View(Picker("Refresh", interval.binding(), intervals())
                                     .pickerStyle(PickerStyle::segmented)),
                            View(Picker("Refresh", Binding<int>::constant(1), intervals())
                                     .pickerStyle(PickerStyle::segmented)
                                     .disabled())})});
    }};
}

View textFields() {
    return Stateful{[](ViewContext& context) {
        auto empty = context.state("empty", "");
        auto filled = context.state("filled", "Fern Valley Films");
        auto focused = context.state("focused", "Tally");
        return page("Text Fields",
                    {caption("EMPTY"), group({View(TextField("Channel name", empty.binding()))}),
                     caption("FILLED"), group({View(TextField("Channel", filled.binding()))}),
                     caption("FOCUSED"), group({View(TextField("Search", focused.binding()))})});
    }};
}

View sliders() {
    return page("Sliders",
                {caption("SLIDER"),
                 group({View(Slider(Binding<double>::constant(0.3))),
                        View(Slider(Binding<double>::constant(0.75)).tint(Color(UIColor::systemOrange()))),
                        View(Slider(Binding<double>::constant(0.5)).disabled())}),
                 caption("PROGRESS"), group({View(ProgressView())})});
}

View labelsAndLinks() {
    return page("Labels",
                {caption("LABEL"),
                 group({View(Label("Refresh", "arrow.clockwise.circle.fill")),
                        View(Label("Settings", "gear")), View(Label("Reminders", "bell.badge.fill"))}),
                 caption("LINK"),
                 group({View(Link("Privacy Policy", URL::string("https://example.com/privacy").value()))}),
                 caption("DIVIDER"),
                 group({View(Text("Above the line")), View(Divider()), View(Text("Below the line"))})});
}

} // namespace

std::vector<GalleryPage> controlPages() {
    return {
        {"text", textStyles()}, {"colours", colours()},
        {"buttons", buttons()}, {"toggles", toggles()},
        {"pickers", pickers()}, {"text-fields", textFields(), [](UIDriver& driver) { driver.tap("Search"); }},
        {"sliders", sliders()}, {"labels", labelsAndLinks()}};
}

} // namespace gallery
