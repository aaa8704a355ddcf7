#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>

namespace platform {

// The content of the colour picker: a grid of swatches (a grey row over 12 hues in 10 steps of
// lightness), a spectrum (hue across; pale at the top, pure in the middle, dark at the bottom),
// a hex text field that shows the selection as #RRGGBB (a valid colour typed there applies at once,
// anything else stays as typed and changes nothing), and, when
// `supportsOpacity`, an opacity slider. A pick keeps the selection's opacity.
class ColorPickerPanel : public View {
public:
    ColorPickerPanel(Binding<Color> selection, bool supportsOpacity);

    static constexpr int gridColumns = 12;
    static constexpr int gridRows = 11; // the grey row and ten of lightness
    // The swatch of the grid at that place (row 0: white to black).
    static RGBA gridColor(int row, int column);
    // The spectrum's colour at fractions (0...1) across and down.
    static RGBA spectrumColor(double across, double down);
    // "#RRGGBB" or "RRGGBB" (either case) as a colour; none for anything else.
    static std::optional<RGBA> parseHex(const std::string& text);
};

} // namespace platform
