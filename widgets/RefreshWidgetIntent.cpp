#include "widgets/RefreshWidgetIntent.h"

namespace tallyfern {

platform::ButtonAction RefreshWidgetIntent::buttonAction() const {
    // Performing the intent (its usage event and the reload of this kind) belongs to the intents
    // layer, which replaces this empty action when it runs intents.
    return {"RefreshWidgetIntent(" + widgetKind + ")", [] {}};
}

} // namespace tallyfern
