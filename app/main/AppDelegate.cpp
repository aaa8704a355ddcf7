#include "app/main/AppDelegate.h"

#include "core/AnalyticsService.h"
#include "core/Colors.h"
#include "platform/app/AdvertisingSDK.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Appearance.h"

namespace tallyfern {

using namespace platform;

bool AppDelegate::didFinishLaunching(UIApplication& application,
                                     const std::optional<UIApplicationLaunchOptions>& options) {
    AnalyticsService::initializeRecorder(Bundle::main()->setting("TALLYFERN_ANALYTICS_TOKEN"));
    AnalyticsService::shared().trackAppOpened();
    applyAppAppearance();
    AdvertisingApplicationDelegate::shared().didFinishLaunching(application, options);
    return true;
}

UISceneConfiguration AppDelegate::configurationForConnecting(UIApplication&, const UISceneSession& session,
                                                             const UISceneConnectionOptions&) {
    return UISceneConfiguration(sceneConfigurationName, session.role);
}

void applyAppAppearance() {
    NavigationBarAppearance::shared().barTintColor = UIColor::systemGray6();

    auto& segments = SegmentedControlAppearance::shared();
    segments.backgroundColor = UIColor::systemGray6();
    segments.selectedSegmentTintColor = brandRed().uiColor();
    segments.selectedTitleTextAttributes.foregroundColor = UIColor::whiteColor();
    segments.normalTitleTextAttributes.foregroundColor = UIColor::label();

    auto& pages = PageControlAppearance::shared();
    pages.currentPageIndicatorTintColor = brandRed().uiColor();
    pages.pageIndicatorTintColor = UIColor::systemGray();
}

} // namespace tallyfern
