#pragma once

#include <ostream>

namespace platform {

// What the return key of the on-screen keyboard is labelled. A desktop keyboard has no such label:
// fields accept it and go on submitting on return.
enum class SubmitLabel { done, go, join, next, route, search, send, continueLabel, returnLabel };

// How an on-screen keyboard capitalises what is typed; a desktop keyboard leaves it to the user.
enum class TextInputAutocapitalization { never, words, sentences, characters };

// How a text field is drawn: bare text, or inside a thin rounded border.
enum class TextFieldStyle { automatic, plain, roundedBorder };

std::ostream& operator<<(std::ostream& out, TextFieldStyle style);

} // namespace platform
