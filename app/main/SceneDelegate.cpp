#include "app/main/SceneDelegate.h"

#include "app/main/MainView.h"
#include "core/AnalyticsService.h"
#include "core/AppGroup.h"
#include "core/ReviewPromptService.h"
#include "platform/app/UIApplication.h"
#include "platform/app/UIHostingController.h"
#include "platform/foundation/Bundle.h"

namespace tallyfern {

using namespace platform;

namespace {

constexpr const char* milestoneNotificationType = "milestone_notification";

std::string widgetTypeOf(const URL& url) {
    auto components = URLComponents::fromURL(url);
    if (!components)
        return "unknown";
    for (const auto& item : components->queryItems())
        if (item.name == "widgetType")
            return item.value.value_or("unknown");
    return "unknown";
}

std::optional<std::string> textValue(const JSON& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

} // namespace

void SceneDelegate::registerClass() {
    SceneDelegateClasses::add(className, [] { return std::make_shared<SceneDelegate>(); });
}

SceneDelegate::SceneDelegate() : widgetTapDestinationRawValue(StoreKeys::widgetTapDestination()) {}

void SceneDelegate::willConnectTo(const std::shared_ptr<UIScene>& scene, const UISceneSession&,
                                  const UISceneConnectionOptions& options) {
    UserNotificationCenter::current().setDelegate(shared_from_this());
    MainView mainView;
    if (auto windowScene = std::dynamic_pointer_cast<UIWindowScene>(scene)) {
        auto made = std::make_shared<UIWindow>();
        made->setRootViewController(std::make_shared<UIHostingController>(View(mainView)));
        made->isKeyWindow = true;
        windowScene->windows.push_back(made);
        window = made;
    }
    if (!options.urlContexts.empty())
        handleIncomingURL(options.urlContexts.front());
    if (options.notificationResponse)
        handleNotificationResponse(*options.notificationResponse);
}

void SceneDelegate::openURLContexts(const std::shared_ptr<UIScene>&, const std::vector<URL>& urls) {
    if (!urls.empty())
        handleIncomingURL(urls.front());
}

void SceneDelegate::willEnterForeground(const std::shared_ptr<UIScene>&) {
    ReviewPromptService::shared().didRequestReviewThisSession = false;
}

void SceneDelegate::willPresent(const UserNotification&,
                                std::function<void(PresentationOptions)> completionHandler) {
    completionHandler(PresentationOptions::banner | PresentationOptions::list | PresentationOptions::sound);
}

void SceneDelegate::didReceive(const NotificationResponse& response,
                               std::function<void()> completionHandler) {
    handleNotificationResponse(response);
    completionHandler();
}

void SceneDelegate::handleIncomingURL(const URL& url) {
    auto channelId = url.host();
    if (channelId.empty())
        return;
    openChannel(channelId, widgetTypeOf(url));
}

void SceneDelegate::handleNotificationResponse(const NotificationResponse& response) {
    const auto& userInfo = response.notification.request.content.userInfo;
    auto type = textValue(userInfo, "type");
    if (type != milestoneNotificationType)
        return;
    auto channelId = textValue(userInfo, "channelId");
    if (!channelId)
        return;
    AnalyticsService::shared().trackMilestoneNotificationTapped(*channelId);
    openChannel(*channelId, *type);
}

void SceneDelegate::openChannel(const std::string& channelId, const std::string& widgetType) {
    bool studio = widgetTapDestinationRawValue.get() == "studio";
    auto settings = Bundle::main();
    std::string address = studio ? settings->setting("TALLYFERN_STUDIO_URL")
                                 : settings->setting("TALLYFERN_CHANNEL_PAGE_URL") + channelId;
    AnalyticsService::shared().trackChannelDeeplinkOpened(address, widgetType, studio ? "studio" : "youtube");
    // A channel ID that makes no address has nowhere to go; the tap is recorded all the same.
    if (auto url = URL::string(address))
        UIApplication::shared().open(*url);
}

} // namespace tallyfern
