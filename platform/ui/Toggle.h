#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/View.h"

#include <string>

namespace platform {

// A switch with its label: the label leading, the 51 by 31 switch trailing, in a row. Tapping
// the switch flips it; dragging the knob sets it to the side it was dragged to. On, the track is
// the tint (green by default); off, a grey fill. Disabled, it is dimmed and ignores input.
class Toggle : public View {
public:
    Toggle(std::string titleKey, Binding<bool> isOn);
    Toggle(Binding<bool> isOn, View label);

private:
    Toggle(Binding<bool> isOn, View label, std::string title);
};

} // namespace platform
