#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/View.h"

#include <optional>

namespace platform {

struct SliderRange {
    double lowerBound = 0;
    double upperBound = 1;
};

// A horizontal slider as wide as it is offered, as high as its 28-point thumb. Dragging the thumb
// or tapping the track sets the value, kept within the range and on the step when one is given.
// The part of the 4-point track before the thumb is the minimum track colour (the tint), the rest
// the maximum track colour (a grey fill). Disabled, it is dimmed and ignores input.
class Slider : public View {
public:
    explicit Slider(Binding<double> value, SliderRange in = {}, std::optional<double> step = {},
                    std::optional<Color> minimumTrackColor = {}, std::optional<Color> maximumTrackColor = {});
};

// The value the slider takes for a point at `fraction` (0...1) of its travel.
double sliderValue(double fraction, SliderRange range, std::optional<double> step);

} // namespace platform
