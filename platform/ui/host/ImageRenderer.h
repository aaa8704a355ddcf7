#pragma once

#include "platform/foundation/Data.h"
#include "platform/ui/Environment.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/View.h"

#include <optional>

namespace platform {

// Draws any view off screen into an image: the view is offered `proposedSize` (points), laid out
// in `colorScheme` and drawn at `scale` pixels per point on a transparent canvas of that size.
// Each call renders afresh, so a caller may change the fields between calls.
class ImageRenderer {
public:
    explicit ImageRenderer(View content) : content_(std::move(content)) {}

    CGSize proposedSize{390, 844};
    double scale = 1;
    ColorScheme colorScheme = ColorScheme::light;

    // None when the size gives no pixels or drawing fails.
    std::optional<UIImage> uiImage() const;
    // The same image as PNG bytes; none when there is no image or encoding fails.
    std::optional<Data> pngData() const;

private:
    View content_;
};

} // namespace platform
