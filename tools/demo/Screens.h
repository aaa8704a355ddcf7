#pragma once

#include <filesystem>
#include <string>

namespace demo {

// The app's first screens on the sample data: the search sheet after a search, the Home tab's
// rows, empty state and network error, and the five widget previews of one channel. Rendered
// headless to PNG files in `folder`, light and dark; prints each file. Returns the exit status.
int renderScreens(const std::filesystem::path& folder);

// The same screens, live, in the app's window, reached from a list of them.
int showScreensInWindow();

} // namespace demo
