#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the caret is in a one-line text being edited, in bytes of its UTF-8: the caret, the other
// end of the selection (equal to the caret when nothing is selected), and the text an input method
// is still composing at the caret with its own cursor (in bytes of that text).
struct TextEditingState {
    std::size_t caret = 0;
    std::size_t anchor = 0;
    std::string composition = {};
    std::size_t compositionCursor = 0;
    bool operator==(const TextEditingState&) const = default;

    static TextEditingState caretAt(std::size_t offset) { return {offset, offset}; }
};

// The editing model of a one-line text field: text, caret, selection and composition. The caret
// moves and deletes by user-perceived characters (grapheme clusters), so an emoji or a letter with
// a combining accent goes as one. Text that is not well-formed UTF-8 is read with replacement
// characters; line breaks typed or pasted become spaces and other control characters are dropped.
class TextEditing {
public:
    // The state is brought onto the text: offsets past its end go to the end, offsets inside a
    // character to the start of that character.
    explicit TextEditing(std::string_view text, TextEditingState state);
    explicit TextEditing(std::string_view text = {});

    const std::string& text() const { return text_; }
    const TextEditingState& state() const { return state_; }
    std::size_t caret() const { return state_.caret; }
    bool hasSelection() const { return state_.caret != state_.anchor; }
    std::size_t selectionStart() const;
    std::size_t selectionEnd() const;
    std::string selectedText() const;
    bool isComposing() const { return !state_.composition.empty(); }

    // Typed or pasted text: replaces the selection (and any composition) and leaves the caret after it.
    void insert(std::string_view text);
    // Removes the selection, or else the character before (backspace) or after the caret.
    void deleteBackward();
    void deleteForward();
    // With `extend`, the selection grows or shrinks from its anchor; without, a selection collapses
    // to its start (left) or end (right) before the caret moves any further.
    void moveLeft(bool extend = false);
    void moveRight(bool extend = false);
    void moveToStart(bool extend = false);
    void moveToEnd(bool extend = false);
    void selectAll();
    // Puts the caret at the character boundary at or before `offset`, selecting nothing (a tap).
    void placeCaret(std::size_t offset);
    // Selects the word around the character that starts at or before `offset`, or the run of spaces
    // or punctuation there (a double tap).
    void selectWord(std::size_t offset);
    // Leaves the caret where it is and selects nothing.
    void collapseSelection() { state_.anchor = state_.caret; }
    // Removes and returns the selected text (empty when nothing is selected).
    std::string cut();

    // What the input method is composing at the caret; the selection is replaced when a composition
    // starts. Empty text ends the composition without changing the text. The cursor counts code
    // points of the composition.
    void setComposition(std::string_view text, int cursor);

    // The text as shown, with the composition in place at the caret, and where in it the caret and
    // the composition lie.
    std::string displayText() const;
    std::size_t displayCaret() const;
    std::size_t compositionStart() const { return state_.caret; }
    std::size_t compositionEnd() const { return state_.caret + state_.composition.size(); }

    // The offsets at which user-perceived characters start, with 0 and text.size().
    static std::vector<std::size_t> characterBoundaries(std::string_view text);
    // Text as the field keeps it: well-formed UTF-8 on one line.
    static std::string singleLine(std::string_view text);

private:
    std::size_t previousBoundary(std::size_t offset) const;
    std::size_t nextBoundary(std::size_t offset) const;
    void replaceSelection(std::string_view text);
    void moveTo(std::size_t offset, bool extend);

    std::string text_;
    TextEditingState state_;
    std::vector<std::size_t> boundaries_;
};

} // namespace platform
