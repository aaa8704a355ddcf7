#pragma once

#include "platform/app/UIApplicationDelegate.h"

namespace tallyfern {

// The app's start: the process-wide services and the look of the controls, before the first scene.
class AppDelegate : public platform::UIApplicationDelegate {
public:
    // The analytics recorder with the project token, "app.opened", the controls' appearance, and the
    // advertising SDK's hook. True.
    bool didFinishLaunching(platform::UIApplication& application,
                            const std::optional<platform::UIApplicationLaunchOptions>& options) override;
    // "Default Configuration", for the connecting session's role.
    platform::UISceneConfiguration
    configurationForConnecting(platform::UIApplication& application, const platform::UISceneSession& session,
                               const platform::UISceneConnectionOptions& options) override;
    void didDiscardSceneSessions(platform::UIApplication&,
                                 const std::vector<platform::UISceneSession>&) override {}

    static constexpr const char* sceneConfigurationName = "Default Configuration";
};

// The looks of the controls the screens use: grey-6 bars and tracks, brand-red choices.
void applyAppAppearance();

} // namespace tallyfern
