#pragma once

#include "RefreshFrequencies.h"
#include "YouTubeChannel.h"
#include "platform/defaults/AppStorage.h"

#include <memory>
#include <vector>

namespace tallyfern {

// The channel store as the view model holds it.
class ChannelStorageServiceProtocol {
public:
    virtual ~ChannelStorageServiceProtocol() = default;
    virtual std::vector<YouTubeChannel> storedChannels() const = 0;
    virtual void storeChannels(const std::vector<YouTubeChannel>& channels) = 0;
    virtual RefreshFrequencies storedRefreshFrequency() const = 0;
    virtual void setRefreshFrequency(RefreshFrequencies value) = 0;
};

// The channel list ("channels") and the refresh interval ("refreshFrequency") in the shared store.
// Holds nothing but the two bindings: every operation reads the store afresh, so all instances,
// in every process, work on the same values. Reading never fails. A write the store cannot take at
// once is kept pending by the suite (reads in this process already see it) and retried.
class ChannelStorageService : public ChannelStorageServiceProtocol {
public:
    // Bound to the app-group suite.
    ChannelStorageService();
    // Bound to the given suite (null: the standard one).
    explicit ChannelStorageService(std::shared_ptr<platform::UserDefaults> suite);

    // Empty when nothing is stored or the stored list does not decode as a whole.
    std::vector<YouTubeChannel> storedChannels() const override;
    void storeChannels(const std::vector<YouTubeChannel>& channels) override;
    // SIX_HR when nothing is stored or the stored value names no interval.
    RefreshFrequencies storedRefreshFrequency() const override;
    // A new value is recorded as a usage event, written, and followed by a reload of every widget;
    // the value already stored changes nothing.
    void setRefreshFrequency(RefreshFrequencies value) override;

private:
    platform::DataStorage channelData;
    platform::DataStorage refreshFrequencyData;
};

} // namespace tallyfern
