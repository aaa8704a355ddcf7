#pragma once

#include "platform/ui/Controls.h"

#include <concepts>
#include <memory>
#include <string>

namespace platform {

// The action of a button that performs an intent. The widget host runs a widget's button action on
// a pool task when the button is clicked, so `perform` may block. The description is what the
// inspection tree shows, e.g. "RefreshWidgetIntent(ViewCount)".
template <class Intent>
requires requires(const Intent& intent) {
    intent.perform();
}
ButtonAction intentButtonAction(Intent intent, std::string description) {
    auto shared = std::make_shared<const Intent>(std::move(intent));
    return {std::move(description), [shared] { shared->perform(); }};
}

} // namespace platform
