#pragma once

#include "platform/foundation/URL.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Font.h"
#include "platform/ui/PickerStyle.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/geometry/Alignment.h"
#include "platform/ui/geometry/Color.h"
#include "platform/ui/geometry/ShapeStyle.h"

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

enum class LayoutDirection { leftToRight, rightToLeft };
enum class TextAlignment { leading, center, trailing };
enum class SymbolRenderingMode { monochrome, hierarchical, palette, multicolor };
enum class ButtonStyle { automatic, plain, bordered, borderedProminent };
// Where a text cut to fit loses its characters: at the start, in the middle or at the end.
enum class TruncationMode { head, middle, tail };
enum class TextCase { uppercase, lowercase };

// A value of another module's own in the environment, with its default. A key is a constant whose
// address is its identity:
//     inline const EnvironmentKey<Theme> theme{Theme{}};
//     view.environment(theme, Theme::dark()); ... environment[theme]
template <class T> class EnvironmentKey {
public:
    explicit EnvironmentKey(T defaultValue) : defaultValue_(std::move(defaultValue)) {}
    EnvironmentKey(const EnvironmentKey&) = delete;
    EnvironmentKey& operator=(const EnvironmentKey&) = delete;
    const T& defaultValue() const { return defaultValue_; }

private:
    T defaultValue_;
};

struct RedactionReasons {
    bool placeholder = false;
    static RedactionReasons placeholderReason() { return {true}; }
    bool isEmpty() const { return !placeholder; }
    bool operator==(const RedactionReasons&) const = default;
};

// Whether a view is inside a sheet or a pushed screen, and how to end it (`presentationMode`).
struct PresentationMode {
    bool isPresented = false;
    std::function<void()> dismissAction = [] {};
    void dismiss() const {
        if (dismissAction)
            dismissAction();
    }
};

// The values a view reads from its surroundings. Modifiers change them for everything inside;
// `View::environment(&EnvironmentValues::colorScheme, ColorScheme::dark)` sets one; other modules'
// values are read with `environment[key]` and set with `View::environment(key, value)`.
// The app's accent colour: its "AccentColor" asset, or systemBlue where the bundle has none.
Color accentColor();

struct EnvironmentValues {
    ColorScheme colorScheme = ColorScheme::light;
    LayoutDirection layoutDirection = LayoutDirection::leftToRight;
    double displayScale = 1;

    // Text: the font (none = body), weight and bold overrides from `fontWeight` and `bold`.
    std::optional<Font> font;
    std::optional<Font::Weight> fontWeight;
    std::optional<CGFloat> baselineOffset;
    std::optional<CGFloat> tracking;
    std::optional<int> lineLimit;
    double minimumScaleFactor = 1;
    TextAlignment multilineTextAlignment = TextAlignment::leading;
    TruncationMode truncationMode = TruncationMode::tail;
    std::optional<TextCase> textCase; // none: as written
    bool monospacedDigit = false;     // every digit as wide as the others

    // Foreground levels: [0] primary, [1] secondary, [2] tertiary; empty = the label colours.
    std::vector<ShapeStyle> foregroundStyles;
    std::optional<SymbolRenderingMode> symbolRenderingMode;
    RedactionReasons redactionReasons;
    ButtonStyle buttonStyle = ButtonStyle::automatic;

    // Interaction and presentation, set by hosts and presentations.
    bool isEnabled = true;     // false inside `disabled(true)`: controls draw dimmed and ignore input
    bool reduceMotion = false; // motion becomes cross-fades
    bool isPresented = false;  // inside a sheet or a pushed screen
    // Closes the presentation or pops the screen the view is in; nothing outside one.
    std::function<void()> dismiss = [] {};
    // Opens a link; hosts install the system's opener (none: nothing happens).
    std::function<void(const URL&)> openURL = [](const URL&) {};
    // Asks the system to show its rating prompt; hosts may do nothing.
    std::function<void()> requestReview = [] {};
    // The older form of the two above, as one value.
    PresentationMode presentationMode() const { return {isPresented, dismiss}; }

    // -- controls values --
    // The colour of controls' active parts (`tint`); none = the accent colour (switches: green).
    std::optional<Color> tint;
    // The accent colour: the app's "AccentColor" asset, or systemBlue.
    Color tintOrAccent() const;

    // -- text input values --
    // From `focused`: the focus state of the text fields inside.
    std::optional<Binding<bool>> textFieldFocus;
    // From `onSubmit`, innermost first: run when return is pressed in a text field inside.
    std::vector<std::function<void()>> submitActions;
    TextFieldStyle textFieldStyle = TextFieldStyle::automatic;

    // -- presentation values --
    PickerStyle pickerStyle = PickerStyle::automatic;

    // -- lists and scrolling values --

    // -- navigation and tabs values --
    // Set by List rows for their content: a NavigationLink inside then draws the disclosure
    // chevron at its trailing edge and its label untinted, and its node carries the attribute
    // "navigationLink" = "true" (as every link's does).
    bool showsNavigationChevron = false;

    // -- animation values --

    // Set by stacks for their children: the axis along which a Spacer grows and across which a
    // Divider draws its line. None outside stacks.
    std::optional<Axis> stackAxis;

    // The primary, secondary or tertiary foreground style.
    ShapeStyle foregroundStyle(ShapeStyle::Level level = ShapeStyle::Level::primary) const;
    // A style resolved for this environment's colour scheme, hierarchical levels included.
    Paint resolve(const ShapeStyle& style) const;
    RGBA resolve(const Color& color) const { return color.resolved(colorScheme); }
    Font effectiveFont() const { return font.value_or(Font::body()); }

    template <class T> const T& operator[](const EnvironmentKey<T>& key) const {
        auto found = custom_.find(&key);
        if (found == custom_.end())
            return key.defaultValue();
        return *std::any_cast<T>(&found->second);
    }
    template <class T> void set(const EnvironmentKey<T>& key, T value) { custom_[&key] = std::move(value); }

private:
    std::map<const void*, std::any> custom_;
};

std::ostream& operator<<(std::ostream& out, LayoutDirection direction);
std::ostream& operator<<(std::ostream& out, TextAlignment alignment);
std::ostream& operator<<(std::ostream& out, SymbolRenderingMode mode);
std::ostream& operator<<(std::ostream& out, ButtonStyle style);

} // namespace platform
