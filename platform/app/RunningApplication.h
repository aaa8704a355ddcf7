#pragma once

#include "platform/app/ApplicationInstance.h"
#include "platform/app/ReviewRequest.h"
#include "platform/app/UIApplicationDelegate.h"
#include "platform/app/UIScene.h"
#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>

namespace platform {

// The app from its launch to its end, whatever shows its window: the application delegate's launch,
// the one window scene connected through the configuration the delegate names, the scene's life
// driven by the application's notifications (the window posts them as its focus and visibility
// change), and the requests of later starts. Main queue only.
class RunningApplication {
public:
    using DelegateFactory = std::function<std::unique_ptr<UIApplicationDelegate>()>;

    // Launches: didFinishLaunching, then the scene connects with `options` and comes to the
    // foreground. Throws std::runtime_error when the configuration names no registered delegate.
    RunningApplication(const DelegateFactory& makeDelegate, UISceneConnectionOptions options,
                       ReviewPrompting reviews);
    // The scene disconnects and its session is discarded.
    ~RunningApplication();
    RunningApplication(const RunningApplication&) = delete;
    RunningApplication& operator=(const RunningApplication&) = delete;

    // What the window shows: the root controller's view as the key window's root, with the rating
    // prompt and, where that is a dialog, the notification permission prompt. Empty when the scene
    // delegate made no window.
    View rootView() const;
    const std::shared_ptr<UIWindowScene>& scene() const { return scene_; }
    const std::shared_ptr<UISceneDelegate>& sceneDelegate() const { return sceneDelegate_; }

    // A later start's request: brings the window forward, then opens its link in the scene or hands
    // its notification tap to the notification centre's delegate.
    void handle(const ActivationRequest& request);
    // How the window is brought forward; nothing by default.
    void setRaiseWindow(std::function<void()> raise) { raise_ = std::move(raise); }

private:
    enum class Activity { active, inactive, background };
    void resignActive();
    void enterBackground();
    void becomeActive();

    std::unique_ptr<UIApplicationDelegate> delegate_;
    UISceneSession session_;
    std::shared_ptr<UIWindowScene> scene_;
    std::shared_ptr<UISceneDelegate> sceneDelegate_;
    ReviewPrompting reviews_;
    Activity activity_ = Activity::inactive;
    std::function<void()> raise_;
    std::vector<NotificationToken> observations_;
};

} // namespace platform
