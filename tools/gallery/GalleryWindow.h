#pragma once

#include <string>

namespace gallery {

// The gallery in a window until it is closed: a list of the pages to open one from, or only the
// page of that name. The program's exit status.
int showInWindow(const std::string& page);

} // namespace gallery
