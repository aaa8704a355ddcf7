#pragma once

#include "platform/ui/Animation.h"

namespace platform {

// The phone's standard timings for the system's own motion, named once.
namespace StandardMotion {

// A screen pushed onto a navigation stack or popped from it.
inline const Animation navigation = Animation::easeInOut(0.35);
// A sheet sliding up from the bottom, and back down.
inline const Animation sheet = Animation::easeOut(0.5);
// A confirmation dialog sliding up from the bottom, and back down.
inline const Animation dialog = Animation::easeOut(0.35);
// An alert fading in from a slightly larger size, and fading out.
inline const Animation alert = Animation::easeOut(0.25);
// A pager turning to another page.
inline const Animation page = Animation::easeInOut(0.35);
// How far the screen under a pushed one moves to the leading side, as a share of its width.
inline constexpr double pushedUnderShare = 1.0 / 3;
// How large an alert starts as it comes.
inline constexpr double alertInsertionScale = 1.1;
// One turn of the activity indicator, in seconds.
inline constexpr double spinnerTurn = 1.0;

} // namespace StandardMotion

} // namespace platform
