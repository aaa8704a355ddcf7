#include "platform/ui/TextField.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Shape.h"
#include "platform/ui/State.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextElement.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace platform {

namespace {

// The rounded-border style: a thin grey outline around the text with a little room inside.
constexpr CGFloat roundedBorderCornerRadius = 5;
constexpr CGFloat roundedBorderHorizontalInset = 7;
constexpr CGFloat roundedBorderVerticalInset = 6;
constexpr CGFloat compositionUnderlineThickness = 1;
constexpr double selectionOpacity = 0.25;

struct FieldColors {
    RGBA text, placeholder, caret, selection, underline;
};

// What a tap on the text does: `tap` gets the character under the finger and the character
// boundary nearest to it (byte offsets); `doubleTap` follows a tap at the same place.
struct FieldTaps {
    std::function<void(std::size_t character, std::size_t boundary)> tap;
    std::function<void()> doubleTap;
};

// The text, caret, selection and composition underline, scrolled sideways so that the caret stays
// in view when the text is longer than the field.
class TextFieldContentElement : public Element {
public:
    TextFieldContentElement(TextLayoutRun style, const TextEditing& editing, std::string placeholder,
                            bool focused, const FieldColors& colors, FieldTaps taps)
        : style_(std::move(style)), shown_(editing.displayText()), caret_(editing.displayCaret()),
          focused_(focused), composing_(editing.isComposing()), taps_(std::move(taps)) {
        std::size_t start = editing.selectionStart(), end = editing.selectionEnd();
        if (editing.isComposing())
            start = end = editing.caret(); // a composition replaced the selection when it began
        if (end > start) {
            selection_ = {start, end};
        }
        if (editing.isComposing())
            composition_ = {editing.compositionStart(), editing.compositionEnd()};
        bool empty = shown_.empty();
        TextLayoutRun run = style_;
        run.text = empty ? std::move(placeholder) : shown_;
        run.color = empty ? colors.placeholder : colors.text;
        TextLayoutRequest request;
        request.runs = {run};
        request.lineLimit = 1;
        TextNodeInfo info;
        info.text = run.text;
        info.font = run.font;
        info.lineLimit = 1;
        text_ = std::make_shared<TextElement>(request, info, 1, false, run.color);
        auto rectangle = std::make_shared<Rectangle>();
        caretElement_ = std::make_shared<ShapeElement>("Caret", rectangle, Paint::solid(colors.caret));
        selectionElement_ =
            std::make_shared<ShapeElement>("Selection", rectangle, Paint::solid(colors.selection));
        underlineElement_ =
            std::make_shared<ShapeElement>("CompositionUnderline", rectangle, Paint::solid(colors.underline));
    }

    std::string kind() const override { return "TextFieldContent"; }

    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override {
        CGFloat height = lineHeight(context);
        if (proposal.width && std::isfinite(*proposal.width))
            return {std::max<CGFloat>(*proposal.width, 0), height};
        return {context.size(*text_, {}).width + textFieldCaretWidth, height};
    }

    // Taps land on characters; while an input method composes, the text is its own and taps only focus.
    void describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                  LayoutContext& context) const override {
        if (!taps_.tap || composing_)
            return;
        CGFloat left = textLeft(frame, context);
        std::vector<std::size_t> boundaries = TextEditing::characterBoundaries(shown_);
        std::vector<CGFloat> edges;
        for (std::size_t boundary : boundaries)
            edges.push_back(left + widthOf(boundary, context));
        Interaction interaction;
        interaction.tapAt = [tap = taps_.tap, boundaries, edges](CGPoint point) {
            // The character whose span holds the point, and the edge nearest to it.
            std::size_t character = boundaries.size() > 1 ? boundaries[boundaries.size() - 2] : 0;
            for (std::size_t i = 0; i + 1 < edges.size(); ++i)
                if (point.x < edges[i + 1]) {
                    character = boundaries[i];
                    break;
                }
            std::size_t nearest = 0;
            for (std::size_t i = 1; i < edges.size(); ++i)
                if (std::abs(edges[i] - point.x) < std::abs(edges[nearest] - point.x))
                    nearest = i;
            tap(character, boundaries[nearest]);
        };
        interaction.doubleTap = taps_.doubleTap;
        interaction.hitAnywhereInFrame = true;
        node.interaction = std::make_shared<const Interaction>(std::move(interaction));
    }

    void placeChildren(const CGRect& frame, const ProposedViewSize&, Placer& placer) const override {
        LayoutContext& context = placer.context();
        CGFloat height = lineHeight(context);
        CGFloat top = frame.origin.y + (frame.size.height - height) / 2;
        CGFloat caretX = widthOf(caret_, context);
        CGFloat left = textLeft(frame, context);
        auto span = [&](std::pair<std::size_t, std::size_t> range, CGFloat y, CGFloat spanHeight) {
            CGFloat from = widthOf(range.first, context), to = widthOf(range.second, context);
            return CGRect{{left + from, y}, {to - from, spanHeight}};
        };
        if (focused_ && selection_) {
            CGRect rect = span(*selection_, top, height);
            placer.place(*selectionElement_, rect, rect.size);
        }
        CGSize textSize = context.size(*text_, {});
        placer.place(*text_, {{left, top}, textSize}, {});
        if (composition_) {
            CGRect rect = span(*composition_, top + height - compositionUnderlineThickness,
                               compositionUnderlineThickness);
            placer.place(*underlineElement_, rect, rect.size);
        }
        if (focused_ && !selection_) {
            CGRect rect{{left + caretX, top}, {textFieldCaretWidth, height}};
            placer.place(*caretElement_, rect, rect.size);
        }
    }

private:
    // Where the text starts: scrolled left so that the caret stays in view.
    CGFloat textLeft(const CGRect& frame, LayoutContext& context) const {
        CGFloat caretX = widthOf(caret_, context);
        return frame.origin.x - std::max<CGFloat>(0, caretX + textFieldCaretWidth - frame.size.width);
    }
    TextLayoutRequest request(std::string text) const {
        TextLayoutRun run = style_;
        run.text = std::move(text);
        TextLayoutRequest result;
        result.runs = {std::move(run)};
        result.lineLimit = 1;
        return result;
    }
    CGFloat widthOf(std::size_t prefix, LayoutContext& context) const {
        if (prefix == 0)
            return 0;
        return context.measurer().measure(request(shown_.substr(0, prefix))).size.width;
    }
    CGFloat lineHeight(LayoutContext& context) const {
        return context.measurer().measure(request("Hg")).size.height;
    }

    TextLayoutRun style_;
    std::string shown_;
    std::size_t caret_;
    bool focused_;
    bool composing_;
    FieldTaps taps_;
    std::optional<std::pair<std::size_t, std::size_t>> selection_, composition_;
    ElementPtr text_, caretElement_, selectionElement_, underlineElement_;
};

class TextFieldContentNode : public ViewNode {
public:
    TextFieldContentNode(TextEditing editing, std::string placeholder, bool focused, FieldTaps taps)
        : editing_(std::move(editing)), placeholder_(std::move(placeholder)), focused_(focused),
          taps_(std::move(taps)) {}

    std::string_view identityKind() const override { return "TextFieldContent"; }

    ElementList resolve(const EnvironmentValues& environment, ResolveContext&) const override {
        Font font = environment.effectiveFont();
        if (environment.fontWeight)
            font = font.weight(*environment.fontWeight);
        TextLayoutRun style;
        style.font = ResolvedFont::of(font);
        style.tracking = environment.tracking.value_or(0);
        RGBA accent = environment.resolve(accentColor());
        RGBA selection = accent;
        selection.alpha *= selectionOpacity;
        FieldColors colors{
            environment.resolve(environment.foregroundStyle()).representativeColor(),
            UIColor::placeholderText().resolved(environment.colorScheme),
            accent,
            selection,
            UIColor::label().resolved(environment.colorScheme),
        };
        return {std::make_shared<TextFieldContentElement>(style, editing_, placeholder_, focused_, colors,
                                                          taps_)};
    }

private:
    TextEditing editing_;
    std::string placeholder_;
    bool focused_;
    FieldTaps taps_;
};

// Reads the text from the binding and the caret from the state, applies one edit, and writes back
// only what changed.
struct FieldEditor {
    Binding<std::string> text;
    State<TextEditingState> state;

    template <class Edit> void apply(Edit edit) const {
        std::string before = text.get();
        TextEditing editing(before, *state);
        edit(editing);
        if (editing.text() != before)
            text.set(editing.text());
        state.set(editing.state());
    }
};

bool handleKey(const FieldEditor& editor, const KeyEvent& event,
               const std::vector<std::function<void()>>& submitActions) {
    const Modifiers& modifiers = event.modifiers;
    bool composing = !editor.state->composition.empty();
    if (event.key == Key::returnKey) {
        if (composing)
            return true; // the input method takes it
        for (const auto& action : submitActions)
            if (action)
                action();
        return true;
    }
    bool shortcut = modifiers.command() && !modifiers.alt && !modifiers.super;
    bool plain = !modifiers.control && !modifiers.alt && !modifiers.super;
    bool extend = modifiers.shift;
    std::function<void(TextEditing&)> edit;
    switch (event.key) {
    case Key::backspace:
        edit = [](TextEditing& editing) { editing.deleteBackward(); };
        break;
    case Key::deleteForward:
        edit = [](TextEditing& editing) { editing.deleteForward(); };
        break;
    case Key::left:
        edit = [extend](TextEditing& editing) { editing.moveLeft(extend); };
        break;
    case Key::right:
        edit = [extend](TextEditing& editing) { editing.moveRight(extend); };
        break;
    case Key::home:
        edit = [extend](TextEditing& editing) { editing.moveToStart(extend); };
        break;
    case Key::end:
        edit = [extend](TextEditing& editing) { editing.moveToEnd(extend); };
        break;
    case Key::a:
        if (shortcut)
            edit = [](TextEditing& editing) { editing.selectAll(); };
        break;
    case Key::c:
        if (shortcut)
            edit = [](TextEditing& editing) {
                if (editing.hasSelection())
                    Clipboard::general().setString(editing.selectedText());
            };
        break;
    case Key::x:
        if (shortcut)
            edit = [](TextEditing& editing) {
                if (editing.hasSelection())
                    Clipboard::general().setString(editing.cut());
            };
        break;
    case Key::v:
        if (shortcut)
            edit = [](TextEditing& editing) {
                if (auto pasted = Clipboard::general().string())
                    editing.insert(*pasted);
            };
        break;
    default:
        break;
    }
    bool isEditingKey =
        event.key != Key::a && event.key != Key::c && event.key != Key::x && event.key != Key::v;
    if (!edit || (isEditingKey && !plain))
        return false;
    if (composing)
        return true; // while composing, editing keys belong to the input method
    editor.apply(edit);
    return true;
}

struct TextFieldBody {
    std::string titleKey;
    Binding<std::string> text;

    View body(ViewContext& context) const {
        const EnvironmentValues& environment = context.environment();
        auto state = context.state("editing", TextEditingState::caretAt(std::string::npos));
        auto focused = context.state("focused", false);
        std::string current = text.get();
        TextEditing editing(current, *state);
        std::string title = localizedString(titleKey);
        FieldTaps taps;
        if (environment.isEnabled)
            taps = tapsOf(FieldEditor{text, state}, context.state("tapped", std::size_t(0)));
        View content = View(std::make_shared<TextFieldContentNode>(editing, title,
                                                                   *focused && environment.isEnabled, taps))
                           .clipped();
        if (environment.textFieldStyle == TextFieldStyle::roundedBorder)
            content = content
                          .padding(EdgeInsets{roundedBorderVerticalInset, roundedBorderHorizontalInset,
                                              roundedBorderVerticalInset, roundedBorderHorizontalInset})
                          .background(RoundedRectangle(roundedBorderCornerRadius)
                                          .fill(UIColor::systemBackground())
                                          .overlay(RoundedRectangle(roundedBorderCornerRadius)
                                                       .stroke(UIColor::systemGray4(), 1)));
        Interaction interaction{.hitAnywhereInFrame = true};
        if (environment.isEnabled)
            interaction.keyboard = keyboard(FieldEditor{text, state}, focused, environment);
        else
            content = content.opacity(0.5);
        return content.interaction(std::move(interaction), "TextField")
            .accessibilityLabel(title)
            .accessibilityValue(current);
    }

    // A tap puts the caret at the tapped character's nearer edge; a double tap selects its word.
    static FieldTaps tapsOf(FieldEditor editor, State<std::size_t> tapped) {
        return FieldTaps{
            .tap =
                [editor, tapped](std::size_t character, std::size_t boundary) {
                    tapped.set(character);
                    editor.apply([boundary](TextEditing& editing) { editing.placeCaret(boundary); });
                },
            .doubleTap =
                [editor, tapped] {
                    std::size_t character = *tapped;
                    editor.apply([character](TextEditing& editing) { editing.selectWord(character); });
                },
        };
    }

    static KeyboardHandler keyboard(FieldEditor editor, State<bool> focused,
                                    const EnvironmentValues& environment) {
        auto submitActions = environment.submitActions;
        return KeyboardHandler{
            .key = [editor,
                    submitActions](const KeyEvent& event) { return handleKey(editor, event, submitActions); },
            .text =
                [editor](const TextInputEvent& input) {
                    editor.apply([&](TextEditing& editing) { editing.insert(input.text); });
                },
            .composition =
                [editor](const TextCompositionEvent& composition) {
                    editor.apply([&](TextEditing& editing) {
                        editing.setComposition(composition.text, composition.cursor);
                    });
                },
            .isFocused = environment.textFieldFocus,
            .focusChanged =
                [editor, focused](bool isFocused) {
                    focused.set(isFocused);
                    // A field that gains the focus puts the caret at the end; one that loses it drops
                    // its selection and any unfinished composition.
                    editor.apply([isFocused](TextEditing& editing) {
                        if (isFocused) {
                            editing.moveToEnd();
                        } else {
                            editing.setComposition({}, 0);
                            editing.collapseSelection();
                        }
                    });
                },
        };
    }
};

} // namespace

TextField::TextField(std::string titleKey, Binding<std::string> text)
    : View(TextFieldBody{std::move(titleKey), std::move(text)}) {}

View View::focused(Binding<bool> isFocused) const {
    return transformEnvironment(
        [isFocused](EnvironmentValues& environment) { environment.textFieldFocus = isFocused; });
}

View View::onSubmit(std::function<void()> action) const {
    return transformEnvironment([action](EnvironmentValues& environment) {
        environment.submitActions.insert(environment.submitActions.begin(), action);
    });
}

View View::textFieldStyle(TextFieldStyle style) const {
    return transformEnvironment(
        [style](EnvironmentValues& environment) { environment.textFieldStyle = style; });
}

std::ostream& operator<<(std::ostream& out, TextFieldStyle style) {
    switch (style) {
    case TextFieldStyle::automatic:
        return out << "automatic";
    case TextFieldStyle::plain:
        return out << "plain";
    case TextFieldStyle::roundedBorder:
        return out << "roundedBorder";
    }
    return out;
}

} // namespace platform
