#pragma once

#include <pango/pangocairo.h>

namespace platform {

// The calling thread's Pango context: 72 dpi (a point is a unit of user space), no hinting, so
// that a layout measures the same at every drawing scale.
PangoContext* threadPangoContext();

} // namespace platform
