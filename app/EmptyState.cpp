#include "app/EmptyState.h"

#include "app/FilledLabel.h"
#include "core/Colors.h"
#include "core/CountText.h"
#include "platform/foundation/Date.h"
#include "widgets/MediumWidget.h"

namespace tallyfern {

using namespace platform;

namespace {

SimpleEntry sampleEntry() {
    return SimpleEntry{.date = Date::now(),
                       .channel = YouTubeChannel::preview(),
                       .channelImage = *UIImage::systemName("person.circle"),
                       .widgetType = WidgetType::subscribers,
                       .shouldRetrySoon = false};
}

} // namespace

View EmptyState::body(const EnvironmentValues& environment) const {
    // 329 wide, one point more than the in-app medium card.
    View sample = View(MediumWidget{.entry = sampleEntry(),
                                    .forceEntryImage = false,
                                    .exportMode = false,
                                    .lastUpdatedTime = currentTimeString()})
                      .redacted(RedactionReasons::placeholderReason())
                      .frame(329, 155, Alignment::leading)
                      .accessibilityIdentifier("sampleWidget");
    return VStack(HorizontalAlignment::center, 8,
                  {
                      sample,
                      Text("No channels added yet").font(Font::system(16)).bold(),
                      Text("Add a channel to get started.")
                          .font(Font::system(14))
                          .foregroundColor(mutedGray(environment.colorScheme))
                          .accessibilityIdentifier("hint"),
                      View(Button(ButtonAction{"addWidget", addWidgetTapped}, FilledLabel{"Add a Channel"}))
                          .padding(Edge::top, 16),
                  })
        .padding(Edge::Set::horizontal)
        .padding(Edge::bottom, 64);
}

} // namespace tallyfern
