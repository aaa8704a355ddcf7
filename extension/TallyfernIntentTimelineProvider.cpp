#include "extension/TallyfernIntentTimelineProvider.h"

#include "core/AnalyticsService.h"
#include "core/MilestoneNotificationService.h"
#include "core/TallyfernError.h"
#include "core/YouTubeService.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/imageio/ImageSource.h"
#include "platform/network/URLSession.h"

#include <algorithm>
#include <future>
#include <mutex>

namespace tallyfern {

namespace {

platform::UIImage fallbackImage() {
    return *platform::UIImage::systemName(TallyfernIntentTimelineProvider::fallbackSymbol);
}

// The host asks for several widgets' timelines at once. Each milestone check and write-back reads,
// changes and writes a whole stored value, so two of them in one process must not interleave, or
// one channel's refresh would undo another's. (Across processes the last writer still wins.)
std::mutex& storeUpdateLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

SimpleEntry TallyfernIntentTimelineProvider::makeEntry(std::optional<YouTubeChannel> channel,
                                                       platform::UIImage image, bool retry) const {
    return {platform::Date::now(), std::move(channel), std::move(image), widgetType, retry};
}

SimpleEntry TallyfernIntentTimelineProvider::placeholder(const platform::TimelineProviderContext&) const {
    return makeEntry(YouTubeChannel::preview(), fallbackImage(), false);
}

SimpleEntry TallyfernIntentTimelineProvider::snapshot(const SelectChannelAppIntent& configuration,
                                                      const platform::TimelineProviderContext&) const {
    ChannelStorageService store;
    if (configuration.channel)
        return entry(configuration.channel->identifier, store);
    auto stored = store.storedChannels();
    if (stored.empty())
        return makeEntry(std::nullopt, fallbackImage(), false);
    auto image = loadProfileImage(stored.front().profileImage);
    return makeEntry(std::move(stored.front()), std::move(image), false);
}

platform::Timeline<SimpleEntry>
TallyfernIntentTimelineProvider::timeline(const SelectChannelAppIntent& configuration,
                                          const platform::TimelineProviderContext&) const {
    ChannelStorageService store;
    double interval = store.storedRefreshFrequency().reloadInterval();
    if (!configuration.channel) {
        auto unconfigured = makeEntry(std::nullopt, fallbackImage(), false);
        return {
            {unconfigured},
            platform::TimelineReloadPolicy::after(platform::Date::now().addingTimeInterval(retryInterval))};
    }
    auto built = entry(configuration.channel->identifier, store);
    auto reload = platform::Date::now().addingTimeInterval(built.shouldRetrySoon ? retryInterval : interval);
    return {{std::move(built)}, platform::TimelineReloadPolicy::after(reload)};
}

SimpleEntry TallyfernIntentTimelineProvider::entry(const std::string& identifier,
                                                   ChannelStorageService& store) const {
    auto stored = store.storedChannels();
    auto found = std::ranges::find(stored, identifier, &YouTubeChannel::id);
    if (found == stored.end()) {
        AnalyticsService::shared().trackChannelFetchFailed(
            platform::localizedDescription(TallyfernError(TallyfernError::channelNotfound)));
        return makeEntry(std::nullopt, fallbackImage(), true);
    }
    const YouTubeChannel& record = *found;

    // The avatar is nearly always the one stored, so it downloads while the channel's two requests
    // run; its outcome is used only if the refreshed record still names it.
    auto storedAvatar = std::async(std::launch::async, downloadProfileImage, record.profileImage);
    YouTubeChannel fetched;
    try {
        fetched = YouTubeService().fetchChannel(record.channelId);
    } catch (const std::exception& error) {
        AnalyticsService::shared().trackChannelFetchFailed(platform::localizedDescription(error));
        return makeEntry(record, finish(storedAvatar.get()), true);
    }

    YouTubeChannel merged = record;
    merged.channelName = fetched.channelName;
    merged.profileImage = fetched.profileImage;
    merged.subCount = fetched.subCount;
    merged.viewCount = fetched.viewCount;
    merged.channelId = fetched.channelId;
    {
        std::lock_guard guard(storeUpdateLock());
        if (record.milestoneEnabled)
            MilestoneNotificationService::shared().checkMilestone(merged);
        updateStoredChannel(merged, store);
    }
    auto download = storedAvatar.get();
    auto image =
        download.address == merged.profileImage ? finish(download) : loadProfileImage(merged.profileImage);
    return makeEntry(std::move(merged), std::move(image), false);
}

platform::UIImage TallyfernIntentTimelineProvider::loadProfileImage(const std::string& address) {
    return finish(downloadProfileImage(address));
}

TallyfernIntentTimelineProvider::ProfileImageDownload
TallyfernIntentTimelineProvider::downloadProfileImage(const std::string& address) {
    ProfileImageDownload download{address, std::nullopt, {}, std::nullopt};
    auto url = platform::URL::string(address);
    if (!url)
        return download;
    platform::Data data;
    try {
        data = platform::URLSession::shared().data(*url).first;
    } catch (const std::exception& error) {
        download.failedURL = url->absoluteString();
        download.failure = platform::localizedDescription(error);
        return download;
    }
    download.image = downsampledImage(data, avatarPixelSize, avatarPixelSize);
    return download;
}

platform::UIImage TallyfernIntentTimelineProvider::finish(const ProfileImageDownload& download) {
    if (download.failure)
        AnalyticsService::shared().trackImageFetchFailed(download.failedURL, *download.failure);
    return download.image ? *download.image : fallbackImage();
}

std::optional<platform::UIImage> TallyfernIntentTimelineProvider::downsampledImage(const platform::Data& data,
                                                                                   int width, int height) {
    auto source = platform::ImageSource::createWithData(data);
    if (!source)
        return std::nullopt;
    auto thumbnail = source->createThumbnail(0, std::max(width, height));
    if (!thumbnail)
        return std::nullopt;
    return platform::UIImage::fromBitmap(std::make_shared<const platform::Bitmap>(std::move(*thumbnail)), 1);
}

void TallyfernIntentTimelineProvider::updateStoredChannel(const YouTubeChannel& channel,
                                                          ChannelStorageService& store) {
    auto stored = store.storedChannels();
    auto found = std::ranges::find(stored, channel.id, &YouTubeChannel::id);
    if (found == stored.end())
        return;
    *found = channel;
    store.storeChannels(stored);
}

} // namespace tallyfern
