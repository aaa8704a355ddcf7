#include "ChannelStorageService.h"

#include "AnalyticsService.h"
#include "AppGroup.h"
#include "platform/widgetkit/WidgetCenter.h"

namespace tallyfern {

ChannelStorageService::ChannelStorageService()
    : channelData(StoreKeys::channels()), refreshFrequencyData(StoreKeys::refreshFrequency()) {}

ChannelStorageService::ChannelStorageService(std::shared_ptr<platform::UserDefaults> suite)
    : channelData(StoreKeys::channelsKey, {}, suite),
      refreshFrequencyData(StoreKeys::refreshFrequencyKey, {}, suite) {}

std::vector<YouTubeChannel> ChannelStorageService::storedChannels() const {
    try {
        return decodeChannels(channelData.get());
    } catch (const std::exception&) {
        return {};
    }
}

void ChannelStorageService::storeChannels(const std::vector<YouTubeChannel>& channels) {
    platform::Data data;
    try {
        data = encodeChannels(channels);
    } catch (const std::exception&) {
        return;
    }
    channelData.set(data);
}

RefreshFrequencies ChannelStorageService::storedRefreshFrequency() const {
    try {
        return RefreshFrequencies::decode(platform::parseJSON(refreshFrequencyData.get()));
    } catch (const std::exception&) {
        return RefreshFrequencies::SIX_HR;
    }
}

void ChannelStorageService::setRefreshFrequency(RefreshFrequencies value) {
    if (storedRefreshFrequency() == value)
        return;
    AnalyticsService::shared().trackRefreshFrequencyUpdated(value.label());
    platform::Data data;
    try {
        data = platform::encodeJSON(value.encode());
    } catch (const std::exception&) {
        return;
    }
    // A write the store does not take at once stays pending and is written later, so the widgets
    // are reloaded either way.
    refreshFrequencyData.set(data);
    platform::WidgetCenter::shared().reloadAllTimelines();
}

} // namespace tallyfern
