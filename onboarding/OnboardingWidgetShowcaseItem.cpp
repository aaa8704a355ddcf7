/*
 * Holds the welcome showcase's sample widgets. Each one is a made-up channel with a palette, a
 * widget family and a widget type. `samples` turns each row of the fixed table into a channel with
 * its avatar picture, and the constructor derives the item's id from the channel ID, the family
 * and the widget type. `caseName` supplies the family's text for that id.
 */
#include "onboarding/OnboardingWidgetShowcaseItem.h"

#include "core/Colors.h"
#include "onboarding/OnboardingSampleEntries.h"

#include <cstddef>

namespace tallyfern {

using namespace platform;

std::string caseName(OnboardingWidgetShowcaseItem::Family family) {
    switch (family) {
    case OnboardingWidgetShowcaseItem::Family::small:
        return "small";
    case OnboardingWidgetShowcaseItem::Family::medium:
        return "medium";
    case OnboardingWidgetShowcaseItem::Family::lockscreen:
        return "lockscreen";
    }
    // Reached only for a value outside the three cases, which is then named "small".
    return "small";
}

// Because `samples` leaves every channel ID empty, the sample ids start with "-". They stay
// distinct because no family and widget type pair repeats in the table. The carousel uses these
// ids as view identities.
OnboardingWidgetShowcaseItem::OnboardingWidgetShowcaseItem(YouTubeChannel channel, Family family,
                                                           WidgetType widgetType, UIImage channelImage)
    : id(channel.channelId + "-" + caseName(family) + "-" + rawValue(widgetType)),
      channel(std::move(channel)), family(family), widgetType(widgetType),
      channelImage(std::move(channelImage)) {}

namespace {

struct Sample {
    OnboardingWidgetShowcaseItem::Family family;
    WidgetType widgetType;
    // An index into the palette list. It is checked with `at`, so an index past the end throws
    // instead of reading out of range.
    std::size_t palette; // position in Palette::all
    const char* name;
    const char* handle;
    const char* subCount;
    const char* viewCount;
};

using Family = OnboardingWidgetShowcaseItem::Family;

// The first two are the channels of the search and add-widget cards.
const Sample sampleTable[] = {
    {Family::small, WidgetType::subscribers, 6, "Bramble Works", "brambleworks", "389000000", "75800000000"},
    {Family::medium, WidgetType::combined, 11, "Tidewater Lab", "tidewaterlab", "20100000", "4700000000"},
    {Family::lockscreen, WidgetType::subscribers, 13, "Quillfeather", "quillfeather", "111000000",
     "29300000000"},
    {Family::small, WidgetType::views, 14, "Northgale", "northgale", "39500000", "4300000000"},
    {Family::medium, WidgetType::views, 0, "Paper Lantern", "paper-lantern", "69800000", "140000000"},
    {Family::lockscreen, WidgetType::views, 10, "Orbit Kitchen", "orbit-kitchen", "16200000", "4600000000"},
    {Family::medium, WidgetType::subscribers, 2, "Saltmarsh", "saltmarsh", "17100000", "2300000000"},
};

} // namespace

// Builds a new vector on each call, and every item has its own picture looked up afresh.
std::vector<OnboardingWidgetShowcaseItem> OnboardingWidgetShowcaseItem::samples() {
    const auto& palettes = Palette::all();
    std::vector<OnboardingWidgetShowcaseItem> items;
    for (const Sample& sample : sampleTable) {
        const Palette& palette = palettes.at(sample.palette);
        YouTubeChannel channel;
        channel.channelName = sample.name;
        channel.profileImage = std::string("OnboardingAvatar-") + sample.handle;
        channel.subCount = sample.subCount;
        channel.viewCount = sample.viewCount;
        // Left empty, so the ids built by the constructor do not depend on any channel identifier.
        channel.channelId = "";
        channel.bgColor = palette.background.uiColor();
        channel.accentColor = palette.accent.uiColor();
        channel.numberColor = palette.number.uiColor();
        // Milestones are turned off for these sample channels.
        channel.milestoneEnabled = false;
        UIImage image = onboardingAvatarImage(channel.profileImage);
        items.emplace_back(std::move(channel), sample.family, sample.widgetType, std::move(image));
    }
    return items;
}

} // namespace tallyfern
