/*
 * Builds the made-up channel entries and the scaled medium widget shared by the search and
 * add-widget cards. `makeSampleEntry` starts from the preview channel and overwrites its name,
 * avatar, counts and ID. Each public maker fixes one sample's avatar and counts and takes the name
 * from its caller. `scaledSampleMediumWidget` draws whichever entry it is given.
 */
#include "onboarding/OnboardingSampleEntries.h"

#include "core/CountText.h"
#include "customize/WidgetBackgroundModifier.h"
#include "customize/WidgetSize.h"
#include "widgets/MediumWidget.h"

#include <string_view>

namespace tallyfern {

using namespace platform;

namespace {

// Made-up identifiers in the channel-ID form; nothing looks them up.
constexpr std::string_view addWidgetSampleChannelId = "UCbr4mbleW0rks5ampleCh01";
constexpr std::string_view searchSampleChannelId = "UCt1dewaterLab5ampleCh02";
// A change that gives either ID a length other than 24 characters fails to compile.
static_assert(addWidgetSampleChannelId.size() == 24 && searchSampleChannelId.size() == 24);

struct SampleChannel {
    std::string_view profileImage;
    std::string_view subCount;
    std::string_view viewCount;
    std::string_view channelId;
};

// Any channel field not set here keeps the preview channel's value. The counts are stored as plain
// digit strings, for example "389000000".
SimpleEntry makeSampleEntry(const SampleChannel& sample, WidgetType widgetType,
                            const std::string& channelName) {
    YouTubeChannel channel = YouTubeChannel::preview();
    channel.channelName = channelName;
    channel.profileImage = std::string(sample.profileImage);
    channel.subCount = std::string(sample.subCount);
    channel.viewCount = std::string(sample.viewCount);
    channel.channelId = std::string(sample.channelId);
    // Looked up by the asset name just stored, so the entry's picture always matches its
    // `profileImage` field.
    UIImage image = onboardingAvatarImage(channel.profileImage);
    return SimpleEntry{.date = Date::now(),
                       .channel = std::move(channel),
                       .channelImage = std::move(image),
                       .widgetType = widgetType,
                       .shouldRetrySoon = false};
}

} // namespace

// The named asset is tried first; only a name with no asset falls back to the system symbol.
UIImage onboardingAvatarImage(const std::string& assetName) {
    if (auto image = UIImage::named(assetName))
        return *image;
    return *UIImage::systemName("person.circle");
}

SimpleEntry makeAddWidgetSampleEntry(WidgetType widgetType, const std::string& channelName) {
    return makeSampleEntry(
        {"OnboardingAvatar-brambleworks", "389000000", "75800000000", addWidgetSampleChannelId}, widgetType,
        channelName);
}

SimpleEntry makeSearchSampleEntry(WidgetType widgetType, const std::string& channelName) {
    return makeSampleEntry({"OnboardingAvatar-tidewaterlab", "20100000", "4700000000", searchSampleChannelId},
                           widgetType, channelName);
}

View scaledSampleMediumWidget(const SimpleEntry& entry, CGFloat scale) {
    // The width is fixed at 328, and the height comes from the shared widget card height.
    constexpr CGFloat width = 328, height = widgetCardHeight;
    // The first frame lays the widget out at full size, and `scaleEffect` then shrinks only the
    // drawing. The second frame reserves the shrunk size so that neighbours don't leave room for
    // the full one. At scale 0.9 that is 328 × 0.9 = 295.2 points wide.
    return View(MediumWidget{.entry = entry, .lastUpdatedTime = currentTimeString()})
        .modifier(WidgetBackgroundModifier{
            .bgColor = std::nullopt, .size = WidgetSize::medium, .showsShadow = true})
        .frame(width, height)
        .scaleEffect(scale)
        .frame(width * scale, height * scale)
        .accessibilityIdentifier("onboarding.sampleWidget");
}

} // namespace tallyfern
