// Text fields driven as a user would: focus, typing, composing, editing keys, the clipboard and the look.
#include "platform/ui/Clipboard.h"
#include "platform/ui/Views.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/UIDriver.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

RenderOptions canvas(ColorScheme scheme = ColorScheme::light) {
    RenderOptions options;
    options.size = {300, 300};
    options.colorScheme = scheme;
    options.backdrop = Color(UIColor::systemBackground());
    return options;
}

Modifiers command() {
    return Modifiers{.control = true};
}

Modifiers shift() {
    return Modifiers{.shift = true};
}

// Each test starts with an empty clipboard of its own.
class TextFieldTests : public ::testing::Test {
protected:
    void SetUp() override { previous_ = Clipboard::general().install(nullptr); }
    void TearDown() override { Clipboard::general().install(previous_); }

private:
    std::shared_ptr<ClipboardBackend> previous_;
};

// Two fields with their values shown below them, inside something that takes Escape.
struct Form {
    Log log;
    std::string initialName = {};
    View body(ViewContext& context) const {
        auto name = context.state("name", initialName);
        auto note = context.state("note", std::string());
        auto log = this->log;
        return VStack({
                          View(TextField("Name", name.binding()).onSubmit([log, name] {
                              log->push_back("submitted " + *name);
                          })),
                          View(TextField("Note", note.binding())),
                          View(Text::verbatim("name=" + *name)),
                          View(Text::verbatim("note=" + *note)),
                      })
            .interaction({.escape = [log] { log->push_back("escape"); }}, "Sheet");
    }
};

View form(const Log& log, std::string name = {}) {
    return View(Form{log, std::move(name)});
}

Log newLog() {
    return std::make_shared<std::vector<std::string>>();
}

const LayoutNode* caretOf(UIDriver& driver) {
    auto carets = driver.screen().withKind("Caret");
    return carets.empty() ? nullptr : carets.front();
}

TEST_F(TextFieldTests, ATapFocusesAndTypingAndEditingKeysGoToTheBinding) {
    auto log = newLog();
    UIDriver driver(form(log));
    driver.type("lost");
    driver.expect("name=");
    EXPECT_EQ(caretOf(driver), nullptr) << "no caret without the focus";
    driver.tap("Name");
    ASSERT_NE(caretOf(driver), nullptr);
    driver.type("Hallo");
    driver.expect("name=Hallo");
    struct Step {
        Key key;
        Modifiers modifiers;
        std::string typed;
        std::string expected;
    };
    std::vector<Step> steps{
        {Key::left, {}, "", "name=Hallo"},         {Key::backspace, {}, "", "name=Halo"},
        {Key::other, {}, "l", "name=Hallo"},       {Key::home, {}, "", "name=Hallo"},
        {Key::deleteForward, {}, "", "name=allo"}, {Key::other, {}, "H", "name=Hallo"},
        {Key::end, shift(), "", "name=Hallo"},     {Key::other, {}, "ey", "name=Hey"},
        {Key::left, shift(), "", "name=Hey"},      {Key::left, shift(), "", "name=Hey"},
        {Key::backspace, {}, "", "name=H"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.expected);
        if (step.typed.empty())
            driver.press(step.key, step.modifiers);
        else
            driver.type(step.typed);
        driver.expect(step.expected);
    }
    driver.expect("note=");
}

TEST_F(TextFieldTests, TabMovesToTheNextFieldAndReturnSubmitsTheFocusedOne) {
    auto log = newLog();
    UIDriver driver(form(log));
    driver.tap("Name");
    driver.type("Ada");
    driver.pressReturn();
    driver.pressTab();
    driver.type("first");
    driver.pressReturn(); // the note field has no submit action
    driver.expect("name=Ada");
    driver.expect("note=first");
    driver.pressTab(); // around to the first again
    driver.type("!");
    driver.expect("name=Ada!");
    EXPECT_EQ(*log, (std::vector<std::string>{"submitted Ada"}));
}

TEST_F(TextFieldTests, EscapeLeavesTheTextAndReachesThePresentation) {
    auto log = newLog();
    UIDriver driver(form(log, "kept"));
    driver.tap("Name");
    driver.press(Key::a, command());
    driver.pressEscape();
    driver.type("x"); // still focused, the selection still there
    driver.expect("name=x");
    driver.pressEscape();
    driver.expect("name=x");
    EXPECT_EQ(*log, (std::vector<std::string>{"escape", "escape"}));
}

TEST_F(TextFieldTests, CopyCutAndPasteGoThroughTheClipboardBetweenFields) {
    auto log = newLog();
    UIDriver driver(form(log, "Grace Hopper"));
    driver.tap("Name");
    driver.press(Key::c, command()); // nothing selected: nothing copied
    EXPECT_EQ(Clipboard::general().string(), std::nullopt);
    driver.press(Key::left, shift());
    driver.press(Key::left, shift());
    driver.press(Key::left, shift());
    driver.press(Key::left, shift());
    driver.press(Key::left, shift());
    driver.press(Key::left, shift());
    driver.press(Key::c, command());
    EXPECT_EQ(Clipboard::general().string(), "Hopper");
    driver.pressTab();
    driver.press(Key::v, command());
    driver.press(Key::v, command());
    driver.expect("note=HopperHopper");
    driver.press(Key::a, command());
    driver.press(Key::x, command());
    driver.expect("note=");
    EXPECT_EQ(Clipboard::general().string(), "HopperHopper");

    Clipboard::general().setString("line one\nline two");
    driver.press(Key::v, command());
    driver.expect("note=line one line two");
    driver.expect("name=Grace Hopper");
}

struct FocusBound {
    View body(ViewContext& context) const {
        auto text = context.state("text", std::string());
        auto focused = context.state("focused", false);
        return VStack({
            View(Button("edit", [focused] { focused.set(true); })),
            View(Button("done", [focused] { focused.set(false); })),
            View(TextField("Search", text.binding()).focused(focused.binding())),
            View(Text::verbatim(std::string(*focused ? "focused" : "idle") + " text=" + *text)),
        });
    }
};

TEST_F(TextFieldTests, AFocusBindingSetTrueFocusesTheFieldAndFollowsTheHost) {
    UIDriver driver(View(FocusBound{}));
    driver.type("ignored");
    driver.tap("edit");
    driver.type("cats");
    driver.expect("focused text=cats");
    EXPECT_NE(caretOf(driver), nullptr);
    driver.tap("done");
    driver.type("dogs");
    driver.expect("idle text=cats");
    EXPECT_EQ(caretOf(driver), nullptr);
    driver.tap("Search");
    driver.expect("focused text=cats");
}

enum class Slot { first, second };

struct EnumFocus {
    View body(ViewContext& context) const {
        auto a = context.state("a", std::string());
        auto b = context.state("b", std::string());
        auto focus = context.state("focus", std::optional<Slot>());
        std::string shown = !*focus ? "none" : *focus == Slot::first ? "first" : "second";
        return VStack({
            View(Button("second", [focus] { focus.set(Slot::second); })),
            View(TextField("A", a.binding()).focused(focus.binding(), Slot::first)),
            View(TextField("B", b.binding()).focused(focus.binding(), Slot::second)),
            View(Text::verbatim("focus=" + shown + " a=" + *a + " b=" + *b)),
        });
    }
};

TEST_F(TextFieldTests, AnOptionalFocusValuePicksTheFieldThatEqualsIt) {
    UIDriver driver(View(EnumFocus{}));
    driver.tap("second");
    driver.type("2");
    driver.expect("focus=second a= b=2");
    driver.tap("A");
    driver.type("1");
    driver.expect("focus=first a=1 b=2");
}

TEST_F(TextFieldTests, ACompositionIsShownUnderlinedAndReplacedByTheCommittedText) {
    auto log = newLog();
    UIDriver driver(form(log, "a"));
    driver.tap("Name");
    driver.compose("ni", 2);
    driver.expect("ani");
    driver.expect("name=a");
    auto underlines = driver.screen().withKind("CompositionUnderline");
    ASSERT_EQ(underlines.size(), 1u);
    const LayoutNode& text = driver.find("ani");
    EXPECT_GT(underlines.front()->frame.origin.x, text.frame.origin.x) << "under the composed part only";
    EXPECT_NEAR(underlines.front()->frame.maxX(), text.frame.maxX(), 1);
    driver.pressReturn(); // the input method's, not a submit
    driver.press(Key::backspace);
    driver.expect("ani");
    driver.type("\xE4\xBD\xA0");
    driver.expect("name=a\xE4\xBD\xA0");
    EXPECT_TRUE(driver.screen().withKind("CompositionUnderline").empty());
    EXPECT_TRUE(log->empty());
}

TEST_F(TextFieldTests, ThePlaceholderShowsOnlyWhileTheTextIsEmpty) {
    auto log = newLog();
    UIDriver driver(form(log));
    const LayoutNode* placeholder = driver.screen().text("Name");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->foreground, UIColor::placeholderText().resolved(ColorScheme::light));
    driver.tap("Name");
    driver.type("N");
    EXPECT_EQ(driver.screen().text("Name"), nullptr);
    ASSERT_NE(driver.screen().text("N"), nullptr);
    EXPECT_EQ(driver.screen().text("N")->foreground, UIColor::label().resolved(ColorScheme::light));
    driver.press(Key::backspace);
    EXPECT_NE(driver.screen().text("Name"), nullptr);
}

TEST_F(TextFieldTests, KeyboardHintsAreAcceptedAndTheTextTakesTheForegroundColour) {
    struct Hinted {
        View body(ViewContext& context) const {
            auto text = context.state("text", std::string());
            return TextField("", text.binding())
                .autocorrectionDisabled()
                .textInputAutocapitalization(TextInputAutocapitalization::never)
                .submitLabel(SubmitLabel::search)
                .foregroundColor(Color::red())
                .accessibilityIdentifier("field");
        }
    };
    UIDriver driver(View(Hinted{}), canvas());
    driver.tap("field");
    driver.type("Mixed case, no changes");
    const LayoutNode& text = driver.find("Mixed case, no changes");
    EXPECT_EQ(text.foreground, UIColor::systemRed().resolved(ColorScheme::light));
}

TEST_F(TextFieldTests, ALongTextScrollsToKeepTheCaretInTheField) {
    struct Narrow {
        View body(ViewContext& context) const {
            auto text = context.state("text", std::string("a rather long line of text for a narrow field"));
            return TextField("Long", text.binding()).frame(80, 30).accessibilityIdentifier("field");
        }
    };
    UIDriver driver(View(Narrow{}), canvas());
    driver.tap("field");
    driver.press(Key::end);
    const LayoutNode* caret = caretOf(driver);
    ASSERT_NE(caret, nullptr);
    CGRect field = driver.find("field").frame;
    EXPECT_LE(caret->frame.maxX(), field.maxX() + 0.01);
    EXPECT_GE(caret->frame.origin.x, field.origin.x);
    const LayoutNode* text = driver.screen().text("a rather long line of text for a narrow field");
    ASSERT_NE(text, nullptr);
    EXPECT_LT(text->frame.origin.x, field.origin.x) << "scrolled to the end";
    EXPECT_NEAR(text->frame.maxX() + 2, caret->frame.maxX(), 0.5);
    driver.press(Key::home);
    EXPECT_NEAR(driver.screen().text("a rather long line of text for a narrow field")->frame.origin.x,
                field.origin.x, 0.01);
    EXPECT_NEAR(caretOf(driver)->frame.origin.x, field.origin.x, 0.01);
}

// A monospaced field, so that the place of every character follows from the text's width.
struct Sentence {
    View body(ViewContext& context) const {
        auto text = context.state("text", std::string("hello brave world"));
        return VStack({View(TextField("Sentence", text.binding())
                                .font(Font::system(Font::TextStyle::body, Font::Design::monospaced))),
                       View(Text::verbatim("text=" + *text))});
    }
};

// The point at `characters` character widths into the sentence.
CGPoint intoSentence(UIDriver& driver, double characters) {
    CGRect text = driver.screen().text("hello brave world")->frame;
    return {text.minX() + characters * text.width() / 17, text.midY()};
}

TEST_F(TextFieldTests, ATapPutsTheCaretAtTheNearerEdgeOfTheTappedCharacter) {
    struct Case {
        double at;
        std::string after; // once "|" is typed
    };
    std::vector<Case> cases{
        {0.2, "|hello brave world"},  {0.8, "h|ello brave world"},  {6.4, "hello |brave world"},
        {10.6, "hello brave| world"}, {16.9, "hello brave world|"},
    };
    for (const auto& example : cases) {
        UIDriver driver(View(Sentence{}), canvas());
        driver.tap(intoSentence(driver, example.at));
        driver.type("|");
        driver.expect("text=" + example.after);
    }
}

TEST_F(TextFieldTests, ADoubleTapSelectsTheWordOrTheSpaceUnderIt) {
    struct Case {
        double at;
        std::string after; // once "_" is typed over the selection
    };
    for (const Case& example : std::vector<Case>{{8.5, "hello _ world"}, {5.5, "hello_brave world"}}) {
        UIDriver driver(View(Sentence{}), canvas());
        CGPoint point = intoSentence(driver, example.at);
        driver.tap(point);
        driver.tap(point);
        driver.type("_");
        driver.expect("text=" + example.after);
    }
    // Two taps far apart are two single taps.
    UIDriver driver(View(Sentence{}), canvas());
    driver.tap(intoSentence(driver, 1.4));
    driver.tap(intoSentence(driver, 12.4));
    driver.type("_");
    driver.expect("text=hello brave _world");
}

TEST_F(TextFieldTests, ADisabledFieldIsDimmedAndTakesNoInput) {
    struct Disabled {
        View body(ViewContext& context) const {
            auto text = context.state("text", std::string("fixed"));
            return VStack(
                {View(TextField("Off", text.binding()).disabled()), View(Text::verbatim("text=" + *text))});
        }
    };
    UIDriver driver(View(Disabled{}), canvas());
    driver.tap("Off");
    driver.type("more");
    driver.press(Key::backspace);
    driver.pressTab();
    driver.expect("text=fixed");
    EXPECT_TRUE(driver.host().focusedIdentity().empty());
    EXPECT_LT(driver.find("fixed").opacity, 1);
}

TEST_F(TextFieldTests, TheLookFollowsTheColorScheme) {
    struct Case {
        ColorScheme scheme;
        TextFieldStyle style;
    };
    for (Case testCase : {Case{ColorScheme::light, TextFieldStyle::automatic},
                          Case{ColorScheme::dark, TextFieldStyle::automatic},
                          Case{ColorScheme::light, TextFieldStyle::roundedBorder},
                          Case{ColorScheme::dark, TextFieldStyle::roundedBorder}}) {
        SCOPED_TRACE(testCase.scheme == ColorScheme::dark ? "dark" : "light");
        SCOPED_TRACE(testCase.style == TextFieldStyle::roundedBorder ? "rounded" : "plain");
        ColorScheme scheme = testCase.scheme;
        struct Styled {
            TextFieldStyle style;
            View body(ViewContext& context) const {
                auto first = context.state("first", std::string("Hi"));
                auto second = context.state("second", std::string());
                return VStack({View(TextField("First", first.binding())),
                               View(TextField("Second", second.binding()))})
                    .textFieldStyle(style)
                    .padding(20);
            }
        };
        UIDriver driver(View(Styled{testCase.style}), canvas(scheme));
        driver.tap("First");
        EXPECT_EQ(driver.find("Hi").foreground, UIColor::label().resolved(scheme));
        EXPECT_EQ(driver.screen().text("Second")->foreground, UIColor::placeholderText().resolved(scheme));
        const LayoutNode* caret = caretOf(driver);
        ASSERT_NE(caret, nullptr);
        // The caret is in the app's accent colour, the system blue where the bundle has none.
        RGBA accent = assetColor("AccentColor").value_or(UIColor::systemBlue()).resolved(scheme);
        EXPECT_EQ(caret->fill, accent);
        EXPECT_EQ(caret->frame.size.width, textFieldCaretWidth);
        EXPECT_EQ(caret->frame.size.height, driver.find("Hi").frame.size.height);
        EXPECT_EQ(driver.screen().withKind("Caret").size(), 1u) << "only the focused field has one";

        Bitmap pixels = driver.snapshot();
        int x = static_cast<int>(std::floor(caret->frame.midX()));
        int y = static_cast<int>(std::floor(caret->frame.midY()));
        auto channel = [](double value) { return static_cast<int>(std::lround(value * 255)); };
        Pixel drawn = pixelAt(pixels, x, y);
        EXPECT_NEAR(drawn.red, channel(accent.red), 2);
        EXPECT_NEAR(drawn.green, channel(accent.green), 2);
        EXPECT_NEAR(drawn.blue, channel(accent.blue), 2);

        std::vector<const LayoutNode*> outlines, panels;
        for (const auto& node : driver.screen().nodes)
            if (node.shapeName == "RoundedRectangle")
                (node.attributes.count("lineWidth") ? outlines : panels).push_back(&node);
        if (testCase.style != TextFieldStyle::roundedBorder) {
            EXPECT_TRUE(outlines.empty() && panels.empty()) << "a plain field is bare text";
            continue;
        }
        ASSERT_EQ(outlines.size(), 2u);
        ASSERT_EQ(panels.size(), 2u);
        EXPECT_EQ(outlines.front()->fill, UIColor::systemGray4().resolved(scheme));
        EXPECT_EQ(panels.front()->fill, UIColor::systemBackground().resolved(scheme));
        EXPECT_GT(panels.front()->frame.size.height, driver.find("Hi").frame.size.height + 10);
        EXPECT_LT(panels.front()->frame.origin.x, caret->frame.origin.x - 5)
            << "the text sits inside the border";
    }
}

} // namespace
