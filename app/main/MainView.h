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
    // How the onboarding sheet was closed.
    enum class OnboardingAction { none, completed };

    // The pause between the closed onboarding sheet and the search sheet it leads into.
    static constexpr double searchAfterOnboardingDelay = 0.2;

    // Configures the feature-request board.
    MainView();

    // The view model over the shared store's "channels" and "refreshFrequency".
    static std::shared_ptr<ViewModel> makeViewModel();

    // The body puts the host's state here; on their own they hold values of their own.
    platform::State<int> currentTab = platform::State<int>(0);
    platform::State<bool> showOnboarding = platform::State<bool>(false);
    platform::State<bool> hasPreparedInitialPresentation = platform::State<bool>(false);
    platform::State<OnboardingAction> onboardingAction =
        platform::State<OnboardingAction>(OnboardingAction::none);

    // The first-launch task: onboarding only when no channel is stored and it was never finished.
    void prepareInitialPresentation() const;
    // "Get Started" on the last onboarding page.
    void onboardingCompleted() const;
    // The sheet has closed: after a completed onboarding, the Home tab and then the search.
    void onboardingDismissed() const;

    platform::View body(platform::ViewContext& context) const;
};

} // namespace tallyfern
