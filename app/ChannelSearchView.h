#pragma once

#include "app/ViewModel.h"
#include "core/APIRecords.h"
#include "core/YouTubeChannel.h"
#include "platform/ui/Views.h"

#include <functional>
#include <memory>

namespace tallyfern {

// The "Add Channel" sheet: search by name, @handle or channel ID, then add one of the results.
// Every presentation starts empty; a successful add closes the sheet and hands the stored entry
// to `onChannelAdded`.
struct ChannelSearchView {
    std::shared_ptr<ViewModel> viewModel;
    std::function<void(const YouTubeChannel&)> onChannelAdded;

    platform::View body(platform::ViewContext& context) const;

private:
    class Session;
};

} // namespace tallyfern
