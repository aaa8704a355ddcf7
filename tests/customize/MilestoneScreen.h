#pragma once

#include "customize/MilestoneNotificationsSection.h"
#include "platform/ui/Views.h"

#include <memory>

namespace tftest {

// The customise screen's part in the milestone switch: it owns the channel copy (mirrored into
// `latest`) and counts the store requests.
struct MilestoneScreen {
    std::shared_ptr<tallyfern::YouTubeChannel> latest;
    std::shared_ptr<int> updates;

    platform::View body(platform::ViewContext& context) const {
        using namespace platform;
        auto state = context.state("channel", *latest);
        Binding<tallyfern::YouTubeChannel> channel([state] { return *state; },
                                                   [state, latest = latest](tallyfern::YouTubeChannel value) {
                                                       *latest = value;
                                                       state.set(std::move(value));
                                                   });
        auto counter = updates;
        return Form({View(tallyfern::MilestoneNotificationsSection{channel, [counter] { ++*counter; }})});
    }
};

} // namespace tftest
