// The pages of containers: scrolling, lists, forms, grids, and the views that build from their
// space, their time or a placeholder look.
#include "GalleryParts.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace gallery {

using namespace platform;

namespace {

// A page whose content scrolls by itself (a list or a form): the title above it, the content
// taking the rest of the screen.
View screenPage(const std::string& title, View content,
                UIColor background = UIColor::systemGroupedBackground()) {
    return VStack(HorizontalAlignment::leading, 0,
                  {View(Text(title).font(Font::largeTitle()).bold().padding(EdgeInsets{16, 16, 0, 16})),
                   content})
        .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading})
        .background(View(Color(background)));
}

const std::vector<std::string> channelNames{"Alpha Garden", "Bravo Kitchen", "Charlie Builds",
                                            "Delta Tunes",  "Echo Outdoors", "Foxtrot Labs",
                                            "Golf Weekly",  "Hotel Reviews"};

View scrollViews() {
    std::vector<View> rows;
    for (int index = 1; index <= 30; ++index)
        rows.push_back(View(Text::verbatim("Row " + std::to_string(index))
                                .padding(Edge::Set::vertical, 6)
                                .frame({.maxWidth = infinity, .alignment = Alignment::leading})));
    std::vector<View> chips;
    for (const auto& name : channelNames)
        chips.push_back(View(Text::verbatim(name)
                                 .font(Font::subheadline())
                                 .padding(EdgeInsets{6, 12, 6, 12})
                                 .background(View(Capsule().fill(Color(UIColor::tertiarySystemFill()))))));
    return page(
        "Scroll Views",
        {caption("VERTICAL"),
         group({View(ScrollView(VStack(HorizontalAlignment::leading, 0, rows)).frame({.height = 260}))}),
         caption("HORIZONTAL"), group({View(ScrollView(HStack(chips), ScrollAxes::horizontal))})});
}

View channelRow(const std::string& name, int subscribers) {
    return HStack(
        {View(Image::systemName("person.circle").foregroundColor(Color(UIColor::systemBlue()))),
         View(Text::verbatim(name)), View(Spacer()),
         View(Text::verbatim(std::to_string(subscribers) + "K").foregroundColor(Color::secondary()))});
}

View plainList() {
    return screenPage(
        "Plain List",
        List({View(Section({channelRow("Alpha Garden", 120), channelRow("Bravo Kitchen", 48),
                            channelRow("Charlie Builds", 9)},
                           {.header = Text("Channels"), .footer = Text("Counts update hourly.")})),
              View(Section({View(Text("Delta Tunes")), View(Text("Echo Outdoors"))},
                           {.header = Text("Suggested")}))})
            .listStyle(ListStyle::plain),
        UIColor::systemBackground());
}

View insetGroupedList() {
    auto detail = [](const std::string& name) { return View(Text::verbatim(name).navigationTitle(name)); };
    // In a navigation stack, so that the rows that link somewhere show where they lead.
    return NavigationStack(
        List(
            {View(Section({View(NavigationLink(detail("Alpha Garden"), channelRow("Alpha Garden", 120))),
                           View(NavigationLink(detail("Bravo Kitchen"), channelRow("Bravo Kitchen", 48))),
                           View(NavigationLink(detail("Charlie Builds"), channelRow("Charlie Builds", 9)))},
                          {.header = Text("Channels"), .footer = Text("Tap a channel to see its numbers.")})),
             View(Section({View(Text("About")).listRowAccessory(ListRowAccessory::disclosureIndicator),
                           View(Toggle("Notifications", Binding<bool>::constant(true)))},
                          {.header = Text("Settings")}))})
            .navigationTitle("Grouped List"));
}

View swipeList() {
    return screenPage(
        "Swipe to Delete",
        List(View(
            Section(View(ForEach(
                             channelNames, [](const std::string& name) { return name; },
                             [](const std::string& name) { return View(Text::verbatim(name)); })
                             .onDelete([](const std::vector<std::size_t>&) {})),
                    {.header = Text("Channels"), .footer = Text("Swipe a row to the left to delete it.")}))));
}

View form() {
    return screenPage(
        "Form", Stateful{[](ViewContext& context) {
            auto name = context.state("name", "My Widget");
            auto showTrend = context.state("trend", true);
            auto interval = context.state("interval", 24);
            return View(
                Form({View(Section({View(TextField("Widget name", name.binding())),
                                    View(Toggle("Show trend", showTrend.binding())),
                                    View(Picker("Refresh", interval.binding(),
                                                std::vector<std::pair<std::string, int>>{
                                                    {"Hourly", 1}, {"Daily", 24}, {"Weekly", 168}}))},
                                   {.header = Text("Widget"), .footer = Text("Shown on the home screen.")})),
                      View(Section({View(Button("Reset", ButtonRole::destructive, [] {}))}))}));
        }});
}

View tile(int index) {
    const std::vector<UIColor> hues{UIColor::systemBlue(),   UIColor::systemGreen(), UIColor::systemOrange(),
                                    UIColor::systemPink(),   UIColor::systemTeal(),  UIColor::systemIndigo(),
                                    UIColor::systemPurple(), UIColor::systemRed()};
    return RoundedRectangle(8)
        .fill(Color(hues[index % hues.size()]))
        .frame({.height = 44})
        .overlay(View(Text::verbatim(std::to_string(index + 1)).foregroundColor(Color::white()).bold()));
}

View grids() {
    std::vector<View> adaptive, flexible;
    for (int index = 0; index < 10; ++index)
        adaptive.push_back(tile(index));
    for (int index = 0; index < 6; ++index)
        flexible.push_back(tile(index));
    return page("Grids",
                {caption("ADAPTIVE, AT LEAST 64 POINTS"),
                 group({View(LazyVGrid({GridItem::adaptive(64)}, adaptive))}),
                 caption("THREE FLEXIBLE COLUMNS"),
                 group({View(LazyVGrid({GridItem::flexible(), GridItem::flexible(), GridItem::flexible()},
                                       flexible))})});
}

std::string clockTime(Date date) {
    long long seconds = static_cast<long long>(std::floor(date.timeIntervalSince1970)) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld UTC", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

View channelCard() {
    return HStack({View(Circle().fill(Color(UIColor::systemRed())).frame(40, 40)),
                   View(VStack(HorizontalAlignment::leading, 2,
                               {View(Text("Fern Valley Films").font(Font::headline())),
                                View(Text("12,400 subscribers")
                                         .font(Font::subheadline())
                                         .foregroundColor(Color::secondary()))}))});
}

View circles() {
    return ZStack({View(Circle().fill(Color(UIColor::systemRed())).frame(60, 60).offset(-18, 0)),
                   View(Circle()
                            .fill(Color(UIColor::systemBlue()))
                            .frame(60, 60)
                            .offset(18, 0)
                            .blendMode(BlendMode::multiply))})
        .frame(100, 64);
}

// Half the width it is given, labelled with the size it was given.
View sizeReader() {
    return GeometryReader([](const GeometryProxy& proxy) {
               std::string size =
                   std::to_string(int(proxy.size.width)) + " × " + std::to_string(int(proxy.size.height));
               return View(
                   RoundedRectangle(6)
                       .fill(Color(UIColor::systemTeal()))
                       .frame(proxy.size.width / 2, proxy.size.height)
                       .overlay(
                           View(Text::verbatim(size).font(Font::caption()).foregroundColor(Color::white()))));
           })
        .frame({.height = 40});
}

View effects() {
    return page(
        "Effects",
        {caption("GEOMETRY READER"), group({sizeReader()}), caption("TIMELINE, EVERY SECOND"),
         group({View(TimelineView(TimelineSchedule::periodic(Date{0}, 1),
                                  [](const TimelineContext& context) {
                                      return View(
                                          Text::verbatim(clockTime(context.date)).font(Font::title2()));
                                  }))}),
         caption("REDACTED PLACEHOLDER"),
         group({channelCard(), View(channelCard().redacted(RedactionReasons::placeholderReason()))}),
         caption("BLENDED, THEN IN A DRAWING GROUP"),
         group({View(HStack(VerticalAlignment::center, 24, {circles(), View(circles().drawingGroup())}))})});
}

} // namespace

std::vector<GalleryPage> containerPages() {
    return {{"scroll-views", scrollViews()},
            {"list-plain", plainList()},
            {"list-grouped", insetGroupedList()},
            {"list-swipe", swipeList(),
             [](UIDriver& driver) { driver.swipe(UIDriver::Direction::left, "Bravo Kitchen", 100); }},
            {"form", form()},
            {"grids", grids()},
            {"effects", effects()}};
}

} // namespace gallery
