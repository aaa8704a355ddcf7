#pragma once

namespace platform {

// How a Picker shows its options: automatic is the menu, as in forms.
enum class PickerStyle { automatic, menu, segmented };

} // namespace platform
