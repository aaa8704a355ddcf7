#pragma once

#include "platform/ui/geometry/Geometry.h"

#include <iosfwd>
#include <string>
#include <variant>

namespace platform {

// Input as the view host receives it, whatever the window system: locations in points of the root's
// coordinate space, times in seconds of the shared clock.

// A press, drag and release of the pointer (mouse or touch). Moves are reported only while a button
// is held: there is nothing to hover on a phone.
struct PointerEvent {
    enum class Phase { began, moved, ended, cancelled };
    enum class Button { primary, secondary };
    Phase phase = Phase::began;
    CGPoint location;
    Button button = Button::primary;
    double time = 0;
    bool operator==(const PointerEvent&) const = default;
};

// A wheel or touchpad scroll: how far the content moves, in points, positive towards its end (down
// and to the right), as a scroll view's offset grows.
struct ScrollEvent {
    CGPoint location;
    CGSize delta;
    bool precise = false; // from a touchpad, in fine steps, rather than a wheel's notches
    bool operator==(const ScrollEvent&) const = default;
};

enum class Key {
    returnKey,
    escape,
    tab,
    backspace,
    deleteForward,
    left,
    right,
    up,
    down,
    home,
    end,
    a,
    c,
    v,
    x,
    other,
};

struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;
    // The key of shortcuts such as copy and paste: control on this desktop.
    bool command() const { return control; }
    bool none() const { return !shift && !control && !alt && !super; }
    bool operator==(const Modifiers&) const = default;
};

// A key going down (again for each repeat) or up. Typed text arrives apart, as TextInputEvent.
struct KeyEvent {
    Key key = Key::other;
    Modifiers modifiers;
    bool down = true;
    bool operator==(const KeyEvent&) const = default;
};

// Text committed by the keyboard or an input method, UTF-8.
struct TextInputEvent {
    std::string text;
    bool operator==(const TextInputEvent&) const = default;
};

// Text an input method is still composing, shown in place but not yet committed; the cursor and the
// selection are counted in characters of that text. Empty text: the composition ended.
struct TextCompositionEvent {
    std::string text;
    int cursor = 0;
    int selectionLength = 0;
    bool operator==(const TextCompositionEvent&) const = default;
};

using Event = std::variant<PointerEvent, ScrollEvent, KeyEvent, TextInputEvent, TextCompositionEvent>;

std::ostream& operator<<(std::ostream& out, PointerEvent::Phase phase);
std::ostream& operator<<(std::ostream& out, PointerEvent::Button button);
std::ostream& operator<<(std::ostream& out, const PointerEvent& event);
std::ostream& operator<<(std::ostream& out, const ScrollEvent& event);
std::ostream& operator<<(std::ostream& out, Key key);
std::ostream& operator<<(std::ostream& out, const Modifiers& modifiers);
std::ostream& operator<<(std::ostream& out, const KeyEvent& event);
std::ostream& operator<<(std::ostream& out, const TextInputEvent& event);
std::ostream& operator<<(std::ostream& out, const TextCompositionEvent& event);
std::ostream& operator<<(std::ostream& out, const Event& event);

} // namespace platform
