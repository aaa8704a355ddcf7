#pragma once

#include "platform/intents/AppIntent.h"
#include "platform/ui/Controls.h"

#include <string>

namespace tallyfern {

// The intent the refresh button carries: records the tap and reloads the timelines of one widget
// kind. The kind is not checked; one that names no widget reloads nothing.
class RefreshWidgetIntent : public platform::AppIntent {
public:
    static constexpr const char* widgetKindTitle = "Widget Kind";

    std::string widgetKind = "SubscriberCount";

    RefreshWidgetIntent() = default;
    static RefreshWidgetIntent initWidgetKind(std::string kind);

    std::string title() const override { return "Refresh Widget"; }
    // Never throws: the event and the reload request are handed on without waiting for either.
    platform::IntentResult perform() const override;

    // The button action that performs this intent, shown as "RefreshWidgetIntent(<kind>)".
    platform::ButtonAction buttonAction() const;

    bool operator==(const RefreshWidgetIntent& other) const { return widgetKind == other.widgetKind; }
};

} // namespace tallyfern
