#pragma once

#include "TextMeasurer.h"

#include <optional>
#include <string>

typedef struct _cairo cairo_t;

namespace platform {

// Text through Pango with the fontconfig font families of Font's designs. Layouts and font
// descriptions are kept per thread, and measurements in a bounded cache shared by all threads.
class PangoTextMeasurer : public TextMeasurer {
public:
    static const PangoTextMeasurer& shared();

    TextMetrics measure(const TextLayoutRequest& request) const override;
    // Draws the text as `measure` lays it out, the top-left corner of its first line at `origin`
    // (in the context's user space, points).
    void draw(cairo_t* context, const TextLayoutRequest& request, CGPoint origin) const;
    // The line rectangles of the laid-out text, relative to its top-left corner (for redaction).
    std::vector<CGRect> lineRects(const TextLayoutRequest& request) const;

    // The family fontconfig picks for a family name: the name itself when the font is installed.
    static std::optional<std::string> resolvedFamily(const std::string& family);
};

} // namespace platform
