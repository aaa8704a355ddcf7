#include "Event.h"

#include <ostream>

namespace platform {

std::ostream& operator<<(std::ostream& out, PointerEvent::Phase phase) {
    switch (phase) {
    case PointerEvent::Phase::began:
        return out << "began";
    case PointerEvent::Phase::moved:
        return out << "moved";
    case PointerEvent::Phase::ended:
        return out << "ended";
    case PointerEvent::Phase::cancelled:
        return out << "cancelled";
    }
    return out << "phase(" << static_cast<int>(phase) << ")";
}

std::ostream& operator<<(std::ostream& out, PointerEvent::Button button) {
    return out << (button == PointerEvent::Button::primary ? "primary" : "secondary");
}

std::ostream& operator<<(std::ostream& out, const PointerEvent& event) {
    return out << "PointerEvent(" << event.phase << " " << event.button << " at " << event.location
               << " t=" << event.time << ")";
}

std::ostream& operator<<(std::ostream& out, const ScrollEvent& event) {
    return out << "ScrollEvent(at " << event.location << " by " << event.delta
               << (event.precise ? " precise" : " notched") << ")";
}

std::ostream& operator<<(std::ostream& out, Key key) {
    switch (key) {
    case Key::returnKey:
        return out << "return";
    case Key::escape:
        return out << "escape";
    case Key::tab:
        return out << "tab";
    case Key::backspace:
        return out << "backspace";
    case Key::deleteForward:
        return out << "deleteForward";
    case Key::left:
        return out << "left";
    case Key::right:
        return out << "right";
    case Key::up:
        return out << "up";
    case Key::down:
        return out << "down";
    case Key::home:
        return out << "home";
    case Key::end:
        return out << "end";
    case Key::a:
        return out << "a";
    case Key::c:
        return out << "c";
    case Key::v:
        return out << "v";
    case Key::x:
        return out << "x";
    case Key::other:
        return out << "other";
    }
    return out << "key(" << static_cast<int>(key) << ")";
}

std::ostream& operator<<(std::ostream& out, const Modifiers& modifiers) {
    if (modifiers.none())
        return out << "none";
    const char* separator = "";
    for (auto [held, name] : {std::pair{modifiers.shift, "shift"}, std::pair{modifiers.control, "control"},
                              std::pair{modifiers.alt, "alt"}, std::pair{modifiers.super, "super"}}) {
        if (!held)
            continue;
        out << separator << name;
        separator = "+";
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const KeyEvent& event) {
    return out << "KeyEvent(" << event.key << (event.down ? " down" : " up") << " with " << event.modifiers
               << ")";
}

std::ostream& operator<<(std::ostream& out, const TextInputEvent& event) {
    return out << "TextInputEvent(\"" << event.text << "\")";
}

std::ostream& operator<<(std::ostream& out, const TextCompositionEvent& event) {
    return out << "TextCompositionEvent(\"" << event.text << "\" cursor " << event.cursor << " selecting "
               << event.selectionLength << ")";
}

std::ostream& operator<<(std::ostream& out, const Event& event) {
    std::visit([&out](const auto& value) { out << value; }, event);
    return out;
}

} // namespace platform
