#pragma once

#include <filesystem>
#include <string>

namespace demo {

// The app's screens on the sample data: the search sheet after a search, the Home tab's rows,
// empty state and network error, the five widget previews, the customise screen and the share
// editor of one channel, and that channel's share cards (`exportShareCards`). Rendered
// headless to PNG files in `folder`, light and dark; prints each file. Returns the exit status.
int renderScreens(const std::filesystem::path& folder);

// The share card of the first stored channel on each widget page, one background style each,
// exported through the share editor into `folder`; prints each file. The number of failures.
int exportShareCards(const std::filesystem::path& folder);

// The same screens, live, in the app's window, reached from a list of them.
int showScreensInWindow();

} // namespace demo
