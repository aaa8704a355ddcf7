#include "widgets/RefreshWidgetIntent.h"

#include "core/AnalyticsService.h"
#include "platform/intents/IntentButton.h"
#include "platform/widgetkit/WidgetCenter.h"

namespace tallyfern {

RefreshWidgetIntent RefreshWidgetIntent::initWidgetKind(std::string kind) {
    RefreshWidgetIntent intent;
    intent.widgetKind = std::move(kind);
    return intent;
}

platform::IntentResult RefreshWidgetIntent::perform() const {
    try {
        AnalyticsService::shared().trackManualRefreshTapped(widgetKind);
        platform::WidgetCenter::shared().reloadTimelines(widgetKind);
    } catch (const std::exception&) {
        // A tap that cannot be recorded or passed on is lost; the widget reloads on its schedule.
    }
    return {};
}

platform::ButtonAction RefreshWidgetIntent::buttonAction() const {
    return platform::intentButtonAction(*this, "RefreshWidgetIntent(" + widgetKind + ")");
}

} // namespace tallyfern
