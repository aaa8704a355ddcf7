#pragma once

#include "app/ViewModel.h"
#include "platform/ui/Views.h"

#include <memory>
#include <string_view>

namespace tallyfern {

// Posted with no object on the default centre after onboarding; the channel list answers it by
// opening the channel search.
inline constexpr std::string_view addWidgetRequested = "addWidgetRequested";

// The root of the app's window: the Home, Wishlist and Settings tabs over the one view model, and
// onboarding on a first launch without channels.
struct MainView {
    // Configures the feature-request board.
    MainView();

    // The view model over the shared store's "channels" and "refreshFrequency".
    static std::shared_ptr<ViewModel> makeViewModel();

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
