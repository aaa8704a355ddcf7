#pragma once

namespace platform {

// Whether a part of a view shows (a sheet's drag indicator, a dialog's title, a list's background);
// automatic leaves it to the view.
enum class Visibility : int { automatic, visible, hidden };

} // namespace platform
