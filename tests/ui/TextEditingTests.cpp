// The editing model of one-line text fields: characters, caret, selection and composition.
#include "platform/ui/TextEditing.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

// "e" followed by a combining acute accent: two code points, one character.
const std::string accentedE = "e\xCC\x81";
// A family emoji joined by zero-width joiners: seven code points, one character.
const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
const std::string thumbsUp = "\xF0\x9F\x91\x8D";

struct EditCase {
    const char* name;
    std::string text;
    TextEditingState start;
    std::function<void(TextEditing&)> edit;
    std::string expectedText;
    std::size_t expectedCaret;
    std::size_t expectedAnchor;
};

TEST(TextEditingTests, EditsMoveAndDeleteByWholeCharacters) {
    auto at = TextEditingState::caretAt;
    std::vector<EditCase> cases{
        {"insert at the caret", "helo", at(3), [](TextEditing& e) { e.insert("l"); }, "hello", 4, 4},
        {"insert at the start", "world", at(0), [](TextEditing& e) { e.insert("hello "); }, "hello world", 6,
         6},
        {"backspace over an emoji", "a" + thumbsUp, at(5), [](TextEditing& e) { e.deleteBackward(); }, "a", 1,
         1},
        {"backspace over a joined emoji", "x" + family, at(1 + family.size()),
         [](TextEditing& e) { e.deleteBackward(); }, "x", 1, 1},
        {"backspace over a combining accent", "caf" + accentedE, at(6),
         [](TextEditing& e) { e.deleteBackward(); }, "caf", 3, 3},
        {"backspace at the start does nothing", "abc", at(0), [](TextEditing& e) { e.deleteBackward(); },
         "abc", 0, 0},
        {"delete forward over an accent", accentedE + "x", at(0), [](TextEditing& e) { e.deleteForward(); },
         "x", 0, 0},
        {"delete forward at the end does nothing", "abc", at(3), [](TextEditing& e) { e.deleteForward(); },
         "abc", 3, 3},
        {"left steps over a whole emoji", "a" + family, at(1 + family.size()),
         [](TextEditing& e) { e.moveLeft(); }, "a" + family, 1, 1},
        {"right steps over a whole accent", accentedE + "b", at(0), [](TextEditing& e) { e.moveRight(); },
         accentedE + "b", 3, 3},
        {"left at the start stays", "ab", at(0), [](TextEditing& e) { e.moveLeft(); }, "ab", 0, 0},
        {"home and end", "hello", at(2), [](TextEditing& e) { e.moveToEnd(); }, "hello", 5, 5},
        {"home", "hello", at(2), [](TextEditing& e) { e.moveToStart(); }, "hello", 0, 0},
        {"shift+left extends from the anchor", "hello", at(5),
         [](TextEditing& e) {
             e.moveLeft(true);
             e.moveLeft(true);
         },
         "hello", 3, 5},
        {"shift+home selects to the start", "hello", at(2), [](TextEditing& e) { e.moveToStart(true); },
         "hello", 0, 2},
        {"left collapses a selection to its start",
         "hello",
         {4, 1},
         [](TextEditing& e) { e.moveLeft(); },
         "hello",
         1,
         1},
        {"right collapses a selection to its end",
         "hello",
         {1, 4},
         [](TextEditing& e) { e.moveRight(); },
         "hello",
         4,
         4},
        {"typing replaces the selection",
         "hello world",
         {6, 11},
         [](TextEditing& e) { e.insert("there"); },
         "hello there",
         11,
         11},
        {"backspace removes the selection only",
         "hello world",
         {5, 11},
         [](TextEditing& e) { e.deleteBackward(); },
         "hello",
         5,
         5},
        {"delete removes the selection only",
         "hello world",
         {0, 6},
         [](TextEditing& e) { e.deleteForward(); },
         "world",
         0,
         0},
        {"select all then type", "old", at(1),
         [](TextEditing& e) {
             e.selectAll();
             e.insert("new");
         },
         "new", 3, 3},
        {"multi-line paste becomes one line", "ab", at(1),
         [](TextEditing& e) { e.insert("one\ntwo\r\nthree\r"); }, "aone two three b", 15, 15},
        {"control characters are dropped", "", at(0),
         [](TextEditing& e) {
             e.insert("a\x01\x7F"
                      "b\tc");
         },
         "ab c", 4, 4},
        {"ill-formed input becomes replacement characters", "", at(0),
         [](TextEditing& e) { e.insert("a\xFF"); }, "a\xEF\xBF\xBD", 4, 4},
        {"cut takes the selection out",
         "hello world",
         {0, 6},
         [](TextEditing& e) { EXPECT_EQ(e.cut(), "hello "); },
         "world",
         0,
         0},
        {"a caret inside a character snaps to its start", "a" + thumbsUp, at(3),
         [](TextEditing& e) { e.insert("b"); }, "ab" + thumbsUp, 2, 2},
        {"a caret past the end snaps to the end",
         "abc",
         {40, 2},
         [](TextEditing& e) { e.insert("d"); },
         "abd",
         3,
         3},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TextEditing editing(testCase.text, testCase.start);
        testCase.edit(editing);
        EXPECT_EQ(editing.text(), testCase.expectedText);
        EXPECT_EQ(editing.caret(), testCase.expectedCaret);
        EXPECT_EQ(editing.state().anchor, testCase.expectedAnchor);
    }
}

TEST(TextEditingTests, ACompositionShowsInPlaceAndIsReplacedByTheCommittedText) {
    TextEditing editing("ab", TextEditingState::caretAt(1));
    editing.setComposition("ni", 2);
    EXPECT_EQ(editing.text(), "ab") << "a composition is not yet text";
    EXPECT_EQ(editing.displayText(), "anib");
    EXPECT_EQ(editing.displayCaret(), 3u);
    EXPECT_EQ(editing.compositionStart(), 1u);
    EXPECT_EQ(editing.compositionEnd(), 3u);

    // The cursor counts code points: after the first of two three-byte characters.
    editing.setComposition("\xE4\xBD\xA0\xE5\xA5\xBD", 1);
    EXPECT_EQ(editing.displayText(), "a\xE4\xBD\xA0\xE5\xA5\xBD"
                                     "b");
    EXPECT_EQ(editing.displayCaret(), 4u);

    editing.insert("\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_FALSE(editing.isComposing());
    EXPECT_EQ(editing.text(), "a\xE4\xBD\xA0\xE5\xA5\xBD"
                              "b");
    EXPECT_EQ(editing.displayText(), editing.text());
    EXPECT_EQ(editing.caret(), 7u);
}

TEST(TextEditingTests, ACompositionReplacesTheSelectionAndAnEmptyOneEndsItWithoutText) {
    TextEditing editing("hello world", {11, 6});
    editing.setComposition("k", 1);
    EXPECT_EQ(editing.text(), "hello ");
    EXPECT_EQ(editing.displayText(), "hello k");
    editing.setComposition("", 0);
    EXPECT_FALSE(editing.isComposing());
    EXPECT_EQ(editing.displayText(), "hello ");
    EXPECT_EQ(editing.caret(), 6u);
}

TEST(TextEditingTests, CharacterBoundariesFollowGraphemeClusters) {
    EXPECT_EQ(TextEditing::characterBoundaries(""), (std::vector<std::size_t>{0}));
    EXPECT_EQ(TextEditing::characterBoundaries("a" + accentedE + thumbsUp),
              (std::vector<std::size_t>{0, 1, 4, 8}));
    EXPECT_EQ(TextEditing::characterBoundaries(family), (std::vector<std::size_t>{0, family.size()}));
}

TEST(TextEditingTests, TapsPlaceTheCaretAndDoubleTapsSelectAWord) {
    struct Case {
        std::string text;
        std::size_t offset;
        std::string word; // selected by a double tap there
    };
    std::string coffee = "caf" + accentedE; // the accent combines with the e
    std::vector<Case> cases{
        {"hello brave world", 0, "hello"},
        {"hello brave world", 8, "brave"},
        {"hello brave world", 5, " "},
        {"hello brave world", 17, "world"}, // past the end: the last word
        {"one, two", 3, ","},
        {coffee + " au lait", 4, coffee}, // inside the accent
        {"", 0, ""},
    };
    for (const auto& example : cases) {
        TextEditing editing(example.text);
        editing.selectWord(example.offset);
        EXPECT_EQ(editing.selectedText(), example.word) << example.text << " at " << example.offset;
        EXPECT_EQ(editing.caret(), editing.selectionEnd());
    }
    TextEditing editing(coffee);
    editing.placeCaret(4); // inside the e and its accent: before both
    EXPECT_EQ(editing.caret(), 3u);
    EXPECT_FALSE(editing.hasSelection());
    editing.placeCaret(100);
    EXPECT_EQ(editing.caret(), coffee.size());
}

// "@" joins the letters around it and ":" parts them, as in the phone's word rules.
TEST(TextEditingTests, ADoubleTapSelectsAHandleOrAnAddressWhole) {
    struct Case {
        std::string text;
        std::size_t offset;
        std::string word;
    };
    for (const auto& [text, offset, word] : std::vector<Case>{
             {"find @pebblepine now", 5, "@pebblepine"},
             {"find @pebblepine now", 9, "@pebblepine"},
             {"mail me@example.com", 8, "me@example.com"},
             {"note:done", 1, "note"},
             {"note:done", 4, ":"},
             {"at 3:07", 3, "3"},
         }) {
        TextEditing editing(text);
        editing.selectWord(offset);
        EXPECT_EQ(editing.selectedText(), word) << text << " at " << offset;
    }
}

} // namespace
