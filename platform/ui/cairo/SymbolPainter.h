#pragma once

#include "platform/ui/Environment.h"
#include "platform/ui/geometry/Geometry.h"

#include <string>

typedef struct _cairo cairo_t;

namespace platform {

// Draws a system symbol from its layers into `box` (user space): the primary layer on top of the
// secondary, which it is cut out of. Monochrome draws the secondary in `primary` and leaves the
// primary as a hole; hierarchical and palette draw the primary into the hole in `primary` over
// the secondary in `secondary`. An unknown name draws nothing.
void paintSymbol(cairo_t* context, const std::string& name, const CGRect& box, SymbolRenderingMode mode,
                 const RGBA& primary, const RGBA& secondary);

} // namespace platform
