#include "platform/app/RunningApplication.h"

#include "platform/app/NotificationPermissionPrompt.h"
#include "platform/app/UIHostingController.h"
#include "platform/notifications/UserNotificationCenter.h"

#include <stdexcept>

namespace platform {

RunningApplication::RunningApplication(const DelegateFactory& makeDelegate, UISceneConnectionOptions options,
                                       ReviewPrompting reviews)
    : delegate_(makeDelegate()), session_{"window-scene-1", UISceneSessionRole::windowApplication},
      scene_(std::make_shared<UIWindowScene>()), reviews_(reviews) {
    auto& application = UIApplication::shared();
    std::optional<UIApplicationLaunchOptions> launchOptions;
    if (!options.urlContexts.empty() || options.notificationResponse)
        launchOptions = UIApplicationLaunchOptions{
            options.urlContexts.empty() ? std::nullopt : std::optional(options.urlContexts.front()),
            options.notificationResponse};
    delegate_->didFinishLaunching(application, launchOptions);

    auto configuration = delegate_->configurationForConnecting(application, session_, options);
    sceneDelegate_ = SceneDelegateClasses::make(configuration.delegateClassName);
    if (!sceneDelegate_)
        throw std::runtime_error("The scene configuration \"" + configuration.name +
                                 "\" names no known delegate class (\"" + configuration.delegateClassName +
                                 "\").");
    sceneDelegate_->willConnectTo(scene_, session_, options);

    auto& center = NotificationCenter::defaultCenter();
    observations_.push_back(center.addObserver(NotificationNames::applicationWillResignActive,
                                               [this](const Notification&) { resignActive(); }));
    observations_.push_back(center.addObserver(NotificationNames::applicationDidEnterBackground,
                                               [this](const Notification&) { enterBackground(); }));
    observations_.push_back(center.addObserver(NotificationNames::applicationWillEnterForeground,
                                               [this](const Notification&) { becomeActive(); }));
    // A launched scene comes to the foreground at once, as on the phone.
    activity_ = Activity::background;
    becomeActive();
}

RunningApplication::~RunningApplication() {
    observations_.clear();
    sceneDelegate_->didDisconnect(scene_);
    delegate_->didDiscardSceneSessions(UIApplication::shared(), {session_});
}

View RunningApplication::rootView() const {
    std::shared_ptr<UIHostingController> hosting;
    if (!scene_->windows.empty())
        hosting =
            std::dynamic_pointer_cast<UIHostingController>(scene_->windows.front()->rootViewController());
    View content = reviewRequesting(hosting ? hosting->rootView() : View(), reviews_);
    // Where the rating dialog can show, so can the permission prompt; elsewhere the setting answers.
    if (reviews_ == ReviewPrompting::dialog)
        content = notificationPermissionPrompting(std::move(content));
    return keyWindowRoot(std::move(content), scene_);
}

void RunningApplication::handle(const ActivationRequest& request) {
    if (raise_)
        raise_();
    if (request.url)
        sceneDelegate_->openURLContexts(scene_, {*request.url});
    if (request.notificationResponse)
        UserNotificationCenter::current().deliverResponse(*request.notificationResponse);
}

// Focus leaves: the scene stays visible but inactive.
void RunningApplication::resignActive() {
    if (activity_ != Activity::active)
        return;
    activity_ = Activity::inactive;
    sceneDelegate_->willResignActive(scene_);
}

// The window went out of sight.
void RunningApplication::enterBackground() {
    resignActive();
    if (activity_ == Activity::background)
        return;
    activity_ = Activity::background;
    sceneDelegate_->didEnterBackground(scene_);
}

// Focus returns: from the background the scene first enters the foreground.
void RunningApplication::becomeActive() {
    if (activity_ == Activity::active)
        return;
    if (activity_ == Activity::background)
        sceneDelegate_->willEnterForeground(scene_);
    activity_ = Activity::active;
    sceneDelegate_->didBecomeActive(scene_);
}

} // namespace platform
