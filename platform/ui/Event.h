#pragma once

#include "platform/ui/geometry/Geometry.h"

#include <ostream>
#include <string>
#include <variant>

namespace platform {

// Input as a host receives it, whatever window system it came from: in points, in the root's
// coordinates, at times of the shared clock.
struct PointerEvent {
    enum class Phase { began, moved, ended, cancelled };
    enum class Button { primary, secondary };
    Phase phase = Phase::began;
    CGPoint location;
    Button button = Button::primary;
    double time = 0;
};

struct ScrollEvent {
    CGPoint location;
    CGSize delta;         // points the content should move; positive y scrolls towards the top
    bool precise = false; // a touchpad rather than a wheel's steps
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
    other
};

struct Modifiers {
    bool shift = false;
    bool control = false; // the "command" modifier of text editing on this platform
    bool alt = false;
    bool super = false;
    bool operator==(const Modifiers&) const = default;
};

struct KeyEvent {
    Key key = Key::other;
    Modifiers modifiers;
    bool down = true;
};

// Text the user typed, after any input method composed it.
struct TextInputEvent {
    std::string text;
};

// An input method's text while it is being composed; empty text ends the composition.
struct TextCompositionEvent {
    std::string text;
    int cursor = 0;
    int selectionLength = 0;
};

using Event = std::variant<PointerEvent, ScrollEvent, KeyEvent, TextInputEvent, TextCompositionEvent>;

std::ostream& operator<<(std::ostream& out, const PointerEvent& event);
std::ostream& operator<<(std::ostream& out, const ScrollEvent& event);
std::ostream& operator<<(std::ostream& out, Key key);
std::ostream& operator<<(std::ostream& out, const KeyEvent& event);
std::ostream& operator<<(std::ostream& out, const TextInputEvent& event);
std::ostream& operator<<(std::ostream& out, const TextCompositionEvent& event);
std::ostream& operator<<(std::ostream& out, const Event& event);

} // namespace platform
