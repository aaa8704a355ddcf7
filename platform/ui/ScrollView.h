#pragma once

#include "platform/ui/View.h"

namespace platform {

enum class ScrollAxes { vertical, horizontal, both };

// Content larger than the space it is given, moved by dragging, the wheel and the touchpad. The
// content is proposed no length along the scrolled axes (its ideal size) and the frame's across
// them; the view takes the length offered along the scrolled axes and the content's across them.
// The offset is view state, kept within the content, and the content is clipped to the frame. Thin indicators
// show where the visible part lies while the content overflows.
class ScrollView : public View {
public:
    explicit ScrollView(View content, ScrollAxes axes = ScrollAxes::vertical, bool showsIndicators = true);
};

// The indicator's thickness and its inset from the frame's edge.
inline constexpr CGFloat scrollIndicatorThickness = 3;
inline constexpr CGFloat scrollIndicatorInset = 3;

} // namespace platform
