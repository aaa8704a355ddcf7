#pragma once

#include "platform/widgetkit/WidgetDisplay.h"

namespace tallyfern {

// The countbloom program, shared by its two executables: `countbloom`, which opens no windows and
// so loads no window system, and `countbloom-windows`, the same program with the live windows,
// which `countbloom host --windows` becomes.
int runCountbloom(int argc, char** argv, platform::WidgetDisplayFactory windows);

// The name of the executable with the windows, beside `countbloom`.
inline constexpr const char* windowsHelperName = "countbloom-windows";

} // namespace tallyfern
