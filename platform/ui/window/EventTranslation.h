#pragma once

#include "platform/ui/Event.h"

#include <SDL.h>
#include <optional>

namespace platform {

// How far one notch of a mouse wheel scrolls, in points.
inline constexpr CGFloat pointsPerWheelNotch = 40;

// The view host's event for a window system event, or none when it has no such meaning (window
// events, hovering, middle clicks). `scale` is the window's coordinates per point: its locations are
// divided by it. Pointer events are stamped with the shared clock's time.
std::optional<Event> translate(const SDL_Event& event, double scale);

} // namespace platform
