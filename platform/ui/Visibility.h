#pragma once

namespace platform {

// Whether a part of a presentation (a sheet's drag indicator, a dialog's title) shows; automatic
// leaves it to the presentation.
enum class Visibility { automatic, visible, hidden };

} // namespace platform
