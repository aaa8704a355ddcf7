#pragma once

#include "app/LoadingState.h"
#include "core/APIRecords.h"
#include "core/ChannelStorageService.h"
#include "core/RefreshFrequencies.h"
#include "core/YouTubeChannel.h"
#include "core/YouTubeService.h"
#include "platform/foundation/Result.h"
#include "platform/ui/Observable.h"
#include "platform/ui/State.h"
#include "platform/ui/geometry/Color.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyfern {

// The app's one owner of the followed-channel list while it runs: it loads the stored list once
// and refreshes its figures, adds, restyles and removes entries, and saves every change of the
// list to the shared store at once. Used on the main queue only and held by shared pointer: the
// network work runs on the pool, and every completion runs back on the main queue.
class ViewModel : public platform::Observable, public std::enable_shared_from_this<ViewModel> {
public:
    template <class T> using Completion = std::function<void(platform::Result<T>)>;

    // Loads nothing.
    ViewModel(std::shared_ptr<YouTubeServiceProtocol> youtubeService,
              std::shared_ptr<ChannelStorageServiceProtocol> channelStorageService);

    const std::shared_ptr<YouTubeServiceProtocol> youtubeService;
    const std::shared_ptr<ChannelStorageServiceProtocol> channelStorageService;
    // The followed channels in display order; every assignment saves the whole list.
    platform::Published<std::vector<YouTubeChannel>> channels;
    // Every assignment is handed to the store, which writes, records and reloads only a new value.
    platform::Published<RefreshFrequencies> refreshFrequency;
    platform::Published<LoadingState> state;

    // Refreshes the stored list and shows it; once loaded, does nothing again. `finished` runs on
    // the main queue when the load has ended, at once when there was nothing to do.
    void loadChannels(std::function<void()> finished = {});
    // Shows the spinner now and loads again 1.0 s later on the main queue.
    void retryLoading(std::function<void()> finished = {});
    void loadRefreshFrequency();
    // Records the search, then hands over the client's answer or its error unchanged.
    void searchChannels(const std::string& query, Completion<std::vector<Channel>> completion);
    // Appends a copy with a fresh id, which it returns; neither the limit nor duplicates are checked.
    YouTubeChannel addChannel(const YouTubeChannel& channel);

    // The entry with `id` (the first one); an id that matches none changes nothing.
    void updateBgColor(const std::string& id, const platform::UIColor& color);
    void updateAccentColor(const std::string& id, const platform::UIColor& color);
    void updateNumberColor(const std::string& id, const platform::UIColor& color);
    // Three assignments, so three saves.
    void updateColors(const std::string& id, const platform::UIColor& bgColor,
                      const platform::UIColor& accentColor, const platform::UIColor& numberColor);
    void resetColors(const std::string& id);
    // Switches every entry of the same YouTube channel as the entry with `id`.
    void setMilestoneEnabled(const std::string& id, bool enabled);

    // Forgets the channel's last-known subscriber count when no other entry of it remains. A
    // position outside the list does nothing.
    void deleteChannelAt(std::size_t position);
    void deleteChannel(const YouTubeChannel& channel);

    void saveChannels();
    // The stored list with fresh figures, in stored order; entries the API no longer knows are
    // left out. The first failure of any entry fails the whole refresh.
    void refreshChannels(Completion<std::vector<YouTubeChannel>> completion);

private:
    std::optional<std::size_t> positionOf(const std::string& id) const;
    // One assignment of `channels` with the entry at `position` changed.
    void changeEntry(std::size_t position, const std::function<void(YouTubeChannel&)>& change);
};

} // namespace tallyfern
