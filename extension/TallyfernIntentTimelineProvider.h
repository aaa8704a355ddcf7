#pragma once

#include "core/ChannelStorageService.h"
#include "platform/foundation/Data.h"
#include "platform/ui/UIImage.h"
#include "platform/widgetkit/Timeline.h"
#include "widgets/SelectChannelAppIntent.h"
#include "widgets/SimpleEntry.h"
#include "widgets/WidgetType.h"

#include <optional>
#include <string>

namespace tallyfern {

// The timelines of one widget kind: the configured stored channel, refreshed from the API, merged
// with its stored colours and switch, checked for milestones, written back, and shown with its
// avatar. Every request returns exactly one entry and never fails. Requests of several widgets run
// at the same time; the provider keeps nothing between them.
class TallyfernIntentTimelineProvider
    : public platform::AppIntentTimelineProvider<SimpleEntry, SelectChannelAppIntent> {
public:
    // Seconds until the next request after something went wrong or nothing is configured.
    static constexpr double retryInterval = 900;
    static constexpr int avatarPixelSize = 200;
    static constexpr const char* fallbackSymbol = "person.circle";

    WidgetType widgetType = WidgetType::subscribers;

    explicit TallyfernIntentTimelineProvider(WidgetType type) : widgetType(type) {}

    // The preview sample channel; touches neither the store nor the network.
    SimpleEntry placeholder(const platform::TimelineProviderContext& context) const override;
    // Configured: the same path as a timeline's. Otherwise the first stored channel as stored.
    SimpleEntry snapshot(const SelectChannelAppIntent& configuration,
                         const platform::TimelineProviderContext& context) const override;
    // One entry, asked again after the stored refresh interval, or after the retry interval when
    // the entry should be retried or nothing is configured.
    platform::Timeline<SimpleEntry> timeline(const SelectChannelAppIntent& configuration,
                                             const platform::TimelineProviderContext& context) const override;

    // The entry of the stored channel with this `id`, refreshed when the fetch succeeds.
    SimpleEntry entry(const std::string& identifier, ChannelStorageService& store) const;
    // The avatar at this address as a thumbnail, or the fallback symbol on any failure.
    static platform::UIImage loadProfileImage(const std::string& address);
    // loadProfileImage in two steps, so that the download can run beside other requests and its
    // outcome be dropped unseen: `download` touches nothing shared, `finish` records the failure
    // event and gives the image.
    struct ProfileImageDownload {
        std::string address;                    // as asked
        std::optional<platform::UIImage> image; // none: the fallback symbol
        std::string failedURL;                  // with the download's error, for its event
        std::optional<std::string> failure;
    };
    static ProfileImageDownload downloadProfileImage(const std::string& address);
    static platform::UIImage finish(const ProfileImageDownload& download);
    // A thumbnail whose longer side is at most the larger of width and height, turned upright;
    // never decodes more of the image than that needs.
    static std::optional<platform::UIImage> downsampledImage(const platform::Data& data, int width,
                                                             int height);
    // Replaces the stored record with the same `id` in the list as stored now, keeping every other
    // record and the order; changes nothing when there is none.
    static void updateStoredChannel(const YouTubeChannel& channel, ChannelStorageService& store);

private:
    SimpleEntry makeEntry(std::optional<YouTubeChannel> channel, platform::UIImage image, bool retry) const;
};

} // namespace tallyfern
