#pragma once

#include "platform/widgetkit/Widget.h"

namespace tallyfern {

// The countbloom program, shared by its two executables: `countbloom`, which links neither the
// windows nor the desktop's notification bus and so loads neither, and `countbloom-host`, the same
// program with both, which every `countbloom host` becomes.
int runCountbloom(int argc, char** argv, platform::WidgetHostSupport support);

// The name of the executable that runs the host, beside `countbloom`.
inline constexpr const char* hostHelperName = "countbloom-host";

} // namespace tallyfern
