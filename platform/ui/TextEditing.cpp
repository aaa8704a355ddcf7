#include "platform/ui/TextEditing.h"

#include "platform/foundation/Formatters.h"
#include "platform/foundation/UTF8.h"

#include <algorithm>
#include <cstdint>
#include <uniwbrk.h>

namespace platform {

namespace {

std::string wellFormed(std::string_view text) {
    if (!firstInvalidUTF8(text))
        return std::string(text);
    std::string result;
    for (char32_t point : codePoints(text))
        appendUTF8(result, point);
    return result;
}

// Byte offset of the code point numbered `count` in text (its end when there are fewer).
std::size_t offsetOfCodePoint(std::string_view text, int count) {
    std::size_t offset = 0;
    for (int i = 0; i < count && offset < text.size(); ++i)
        offset += decodeUTF8(text, offset).length;
    return offset;
}

const std::uint8_t* bytes(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

} // namespace

std::vector<std::size_t> TextEditing::characterBoundaries(std::string_view text) {
    return UnicodeText::characterBoundaries(text);
}

std::string TextEditing::singleLine(std::string_view text) {
    std::string clean = wellFormed(text);
    std::string result;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(clean[i]);
        if (byte == '\r' && i + 1 < clean.size() && clean[i + 1] == '\n')
            continue; // the pair is one break
        if (byte == '\r' || byte == '\n')
            result.push_back(' ');
        else if (byte == '\t')
            result.push_back(' ');
        else if (byte >= 0x20 && byte != 0x7F)
            result.push_back(clean[i]);
    }
    return result;
}

TextEditing::TextEditing(std::string_view text, TextEditingState state)
    : text_(wellFormed(text)), state_(std::move(state)), boundaries_(characterBoundaries(text_)) {
    auto snap = [this](std::size_t offset) {
        if (offset >= text_.size())
            return text_.size();
        return *(std::upper_bound(boundaries_.begin(), boundaries_.end(), offset) - 1);
    };
    state_.caret = snap(state_.caret);
    state_.anchor = snap(state_.anchor);
    state_.composition = singleLine(state_.composition);
    state_.compositionCursor = std::min(state_.compositionCursor, state_.composition.size());
}

TextEditing::TextEditing(std::string_view text) : TextEditing(text, TextEditingState::caretAt(text.size())) {}

std::size_t TextEditing::selectionStart() const {
    return std::min(state_.caret, state_.anchor);
}

std::size_t TextEditing::selectionEnd() const {
    return std::max(state_.caret, state_.anchor);
}

std::string TextEditing::selectedText() const {
    return text_.substr(selectionStart(), selectionEnd() - selectionStart());
}

std::size_t TextEditing::previousBoundary(std::size_t offset) const {
    auto found = std::lower_bound(boundaries_.begin(), boundaries_.end(), offset);
    return found == boundaries_.begin() ? 0 : *(found - 1);
}

std::size_t TextEditing::nextBoundary(std::size_t offset) const {
    auto found = std::upper_bound(boundaries_.begin(), boundaries_.end(), offset);
    return found == boundaries_.end() ? text_.size() : *found;
}

void TextEditing::replaceSelection(std::string_view text) {
    std::size_t start = selectionStart();
    text_.replace(start, selectionEnd() - start, text);
    boundaries_ = characterBoundaries(text_);
    state_ = TextEditingState::caretAt(start + text.size());
}

void TextEditing::moveTo(std::size_t offset, bool extend) {
    state_.caret = offset;
    if (!extend)
        state_.anchor = offset;
}

void TextEditing::insert(std::string_view text) {
    state_.composition.clear();
    state_.compositionCursor = 0;
    replaceSelection(singleLine(text));
}

void TextEditing::deleteBackward() {
    if (!hasSelection())
        state_.anchor = previousBoundary(state_.caret);
    replaceSelection({});
}

void TextEditing::deleteForward() {
    if (!hasSelection())
        state_.anchor = nextBoundary(state_.caret);
    replaceSelection({});
}

void TextEditing::moveLeft(bool extend) {
    if (hasSelection() && !extend)
        return moveTo(selectionStart(), false);
    moveTo(previousBoundary(state_.caret), extend);
}

void TextEditing::moveRight(bool extend) {
    if (hasSelection() && !extend)
        return moveTo(selectionEnd(), false);
    moveTo(nextBoundary(state_.caret), extend);
}

void TextEditing::moveToStart(bool extend) {
    moveTo(0, extend);
}

void TextEditing::moveToEnd(bool extend) {
    moveTo(text_.size(), extend);
}

void TextEditing::selectAll() {
    state_.anchor = 0;
    state_.caret = text_.size();
}

void TextEditing::placeCaret(std::size_t offset) {
    moveTo(offset >= text_.size() ? text_.size() : previousBoundary(offset + 1), false);
}

void TextEditing::selectWord(std::size_t offset) {
    if (text_.empty())
        return;
    std::size_t character =
        offset >= text_.size() ? previousBoundary(text_.size()) : previousBoundary(offset + 1);
    std::size_t start = character, end = nextBoundary(character);
    // The phone's word rules read "@" as a letter, so that a handle or an address selects whole, and
    // ":" as punctuation; the rest are the Unicode word rules. Both are ASCII, so the swap keeps the
    // byte offsets. Word breaks fall on character boundaries: the word is the stretch between the
    // last break at or before the character and the first one after it.
    std::string tailored = text_;
    for (char& byte : tailored)
        byte = byte == '@' ? 'a' : byte == ':' ? '!' : byte;
    std::vector<char> breaks(tailored.size());
    u8_wordbreaks(bytes(tailored), tailored.size(), breaks.data());
    while (start > 0 && !breaks[start])
        --start;
    while (end < text_.size() && !breaks[end])
        ++end;
    state_.composition.clear();
    state_.compositionCursor = 0;
    state_.anchor = start;
    state_.caret = end;
}

std::string TextEditing::cut() {
    std::string selected = selectedText();
    if (!selected.empty())
        replaceSelection({});
    return selected;
}

void TextEditing::setComposition(std::string_view text, int cursor) {
    std::string composing = singleLine(text);
    if (!composing.empty() && !isComposing() && hasSelection())
        replaceSelection({});
    state_.composition = composing;
    state_.compositionCursor = offsetOfCodePoint(composing, std::max(cursor, 0));
}

std::string TextEditing::displayText() const {
    if (!isComposing())
        return text_;
    std::string shown = text_;
    shown.insert(state_.caret, state_.composition);
    return shown;
}

std::size_t TextEditing::displayCaret() const {
    return state_.caret + (isComposing() ? state_.compositionCursor : 0);
}

} // namespace platform
