#include "app/main/MainView.h"

#include "app/main/WidgetListView.h"
#include "core/AppGroup.h"
#include "core/ChannelStorageService.h"
#include "core/Colors.h"
#include "core/YouTubeService.h"
#include "onboarding/OnboardingView.h"
#include "platform/app/FeatureBoard.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgetkit/WidgetCenter.h"
#include "settings/SettingsView.h"

namespace tallyfern {

using namespace platform;

namespace {

UIColor appearanceColor(const UIColor& light, const UIColor& dark) {
    return UIColor::dynamic(light.resolved(ColorScheme::light), dark.resolved(ColorScheme::dark));
}

// Each change is written back at once, so the board sees every step in this order.
void configureFeatureBoard() {
    FeatureBoard& board = FeatureBoard::shared();
    board.configure(Bundle::main()->setting("TALLYFERN_BOARD_KEY"));

    auto change = [&board](auto edit) {
        FeatureBoardConfiguration configuration = board.configuration();
        edit(configuration);
        board.setConfiguration(configuration);
    };
    change([](FeatureBoardConfiguration& c) { c.showStatusBadge = false; });
    change([](FeatureBoardConfiguration& c) { c.showCommentSection = false; });
    change([](FeatureBoardConfiguration& c) { c.emailField = FeatureBoardConfiguration::EmailField::off; });
    change([](FeatureBoardConfiguration& c) {
        c.addButtonBottomPadding = FeatureBoardConfiguration::Padding::large;
    });
    change([](FeatureBoardConfiguration& c) { c.showSegmentedControl = false; });
    change([](FeatureBoardConfiguration& c) { c.allowUndoVote = true; });

    auto paint = [&board](auto edit) {
        FeatureBoardTheme theme = board.theme();
        edit(theme);
        board.setTheme(theme);
    };
    paint([](FeatureBoardTheme& t) { t.primaryColor = brandRed().uiColor(); });
    paint([](FeatureBoardTheme& t) {
        t.secondaryColor = appearanceColor(UIColor::whiteColor(), UIColor::systemGray6());
    });
    paint([](FeatureBoardTheme& t) {
        t.tertiaryColor = appearanceColor(UIColor::systemGray6(), UIColor::blackColor());
    });
}

} // namespace

MainView::MainView() {
    configureFeatureBoard();
}

std::shared_ptr<ViewModel> MainView::makeViewModel() {
    return std::make_shared<ViewModel>(std::make_shared<YouTubeService>(),
                                       std::make_shared<ChannelStorageService>());
}

void MainView::prepareInitialPresentation() const {
    if (*hasPreparedInitialPresentation)
        return;
    hasPreparedInitialPresentation.set(true);

    auto hasCompletedOnboarding = StoreKeys::hasCompletedOnboarding();
    if (!ChannelStorageService().storedChannels().empty())
        hasCompletedOnboarding.set(true); // someone who already follows channels needs no tour
    else if (!hasCompletedOnboarding.get())
        showOnboarding.set(true);
}

void MainView::onboardingCompleted() const {
    onboardingAction.set(OnboardingAction::completed);
    StoreKeys::hasCompletedOnboarding().set(true);
    showOnboarding.set(false);
}

void MainView::onboardingDismissed() const {
    StoreKeys::hasCompletedOnboarding().set(true);
    if (*onboardingAction == OnboardingAction::completed) {
        currentTab.set(0);
        MainQueue::main().asyncAfter(searchAfterOnboardingDelay,
                                     [] { NotificationCenter::defaultCenter().post(addWidgetRequested); });
    }
    onboardingAction.set(OnboardingAction::none);
}

View MainView::body(ViewContext& context) const {
    MainView screen = *this;
    screen.currentTab = context.state("currentTab", 0);
    screen.showOnboarding = context.state("showOnboarding", false);
    screen.hasPreparedInitialPresentation = context.state("hasPreparedInitialPresentation", false);
    screen.onboardingAction = context.state("onboardingAction", OnboardingAction::none);
    auto viewModel = context.stateObject<ViewModel>("viewModel", [] { return makeViewModel(); });

    auto selects = [tab = screen.currentTab](int tag) { return [tab, tag] { tab.set(tag); }; };
    std::vector<View> tabs{
        View(WidgetListView{viewModel}).onAppear(selects(0)).tabItem("Home", "house.fill").tag(0),
        FeatureBoard::shared().listView().onAppear(selects(1)).tabItem("Wishlist", "lightbulb.fill").tag(1),
        View(SettingsView{viewModel}).onAppear(selects(2)).tabItem("Settings", "gear").tag(2),
    };

    return TabView(screen.currentTab.binding(), tabs)
        .tint(brandRed())
        .onReceive(std::string(NotificationNames::applicationWillResignActive),
                   [](const Notification&) { WidgetCenter::shared().reloadAllTimelines(); })
        .task(
            [screen](const CancellationToken&) {
                MainQueue::main().async([screen] { screen.prepareInitialPresentation(); });
            },
            TaskPriority::userInitiated)
        .sheet(
            screen.showOnboarding.binding(), [screen] { screen.onboardingDismissed(); },
            [screen] {
                OnboardingView onboarding;
                onboarding.onComplete = [screen] { screen.onboardingCompleted(); };
                return View(onboarding)
                    .interactiveDismissDisabled()
                    .presentationDragIndicator(Visibility::hidden);
            });
}

} // namespace tallyfern
