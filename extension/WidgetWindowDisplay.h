#pragma once

#include "platform/widgetkit/WidgetDisplay.h"

#include <memory>

namespace tallyfern {

// The widget host's live windows: one desktop window per placed widget, on the window presenter.
// Throws std::runtime_error when no display can be opened.
std::unique_ptr<platform::WidgetDisplay> makeWidgetWindowDisplay();

} // namespace tallyfern
