#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/View.h"

#include <string>

namespace platform {

// A row with the title and a colour well: the selection in a circle inside a ring of hues. A tap on
// the well opens a sheet with the title, a Done button that closes it, and the ColorPickerPanel
// (grid, spectrum, hex field and, with `supportsOpacity`, the opacity slider), which sets the
// selection as it is used.
class ColorPicker : public View {
public:
    ColorPicker(std::string titleKey, Binding<Color> selection, bool supportsOpacity = true);

    static constexpr CGFloat wellDiameter = 28;
    static constexpr CGFloat ringWidth = 3.5;
    static constexpr CGFloat ringGap = 1.5; // between the ring and the colour inside
    static constexpr int ringSegments = 36;
};

} // namespace platform
