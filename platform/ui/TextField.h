#pragma once

#include "platform/ui/Binding.h"
#include "platform/ui/View.h"

#include <string>

namespace platform {

// A one-line editable text. The title (a localisable key) is the placeholder, shown in the
// placeholder colour while the text is empty, and the field's accessibility label. The text lives
// in the binding; the caret, selection and input-method composition are the field's own state.
// A tap or Tab gives it the keyboard focus; it then takes typed and composed text, moves and
// selects by character with the arrows, Home and End (with Shift to select), deletes with
// Backspace and Delete, selects all, copies, cuts and pastes with the command key through the
// general clipboard, and runs the `onSubmit` actions on return. Escape and Tab pass on to the host.
// `focused`, `onSubmit` and `textFieldStyle` modifiers apply to the fields inside them.
class TextField : public View {
public:
    TextField(std::string titleKey, Binding<std::string> text);
};

// The width of the caret, in points.
inline constexpr CGFloat textFieldCaretWidth = 2;

} // namespace platform
