#pragma once

#include "app/ViewModel.h"
#include "core/YouTubeChannel.h"
#include "platform/ui/Views.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tallyfern {

// The Home tab: the followed channels under "Tallyfern", a spinner while they load, the empty
// state or the network error. "+" opens the channel search up to the ten-channel limit; a row
// pushes its customise screen, as does an add; swipe-to-delete and the row's menu delete.
struct WidgetListView {
    static constexpr std::size_t maximumChannelCount = 10;
    static constexpr platform::CGFloat maximumListWidth = 850;
    static constexpr const char* tooManyChannelsTitle =
        "You can only add 10 channels. Swipe left on a channel to delete it.";

    std::shared_ptr<ViewModel> viewModel;
    // The body puts the host's state and the environment's review action here; on their own they
    // hold values of their own.
    platform::State<std::optional<std::string>> navigateToChannelId =
        platform::State<std::optional<std::string>>();
    platform::State<bool> showSearch = platform::State<bool>(false);
    platform::State<bool> tooManyChannels = platform::State<bool>(false);
    platform::State<bool> showWhatsNew = platform::State<bool>(false);
    std::function<void()> requestReview = [] {};

    // "+", the empty state's button and the `addWidgetRequested` notification.
    void addChannelTapped() const;
    // The search sheet has added `entry` and closed: push its screen, and a second later perhaps
    // ask for a review with the new count.
    void channelAdded(const YouTubeChannel& entry) const;
    // Loads once per launch, then hands the first channel's name to the feature-request board.
    void initialLoad() const;

    platform::View body(platform::ViewContext& context) const;

private:
    platform::View content() const;
    platform::View channelList() const;
    platform::View row(const YouTubeChannel& channel) const;
};

} // namespace tallyfern
