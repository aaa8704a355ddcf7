#include "platform/ui/Event.h"

namespace platform {

namespace {

const char* phaseName(PointerEvent::Phase phase) {
    switch (phase) {
    case PointerEvent::Phase::began:
        return "began";
    case PointerEvent::Phase::moved:
        return "moved";
    case PointerEvent::Phase::ended:
        return "ended";
    case PointerEvent::Phase::cancelled:
        return "cancelled";
    }
    return "?";
}

} // namespace

std::ostream& operator<<(std::ostream& out, const PointerEvent& event) {
    return out << "Pointer(" << phaseName(event.phase) << " " << event.location
               << (event.button == PointerEvent::Button::secondary ? " secondary" : "") << ")";
}

std::ostream& operator<<(std::ostream& out, const ScrollEvent& event) {
    return out << "Scroll(" << event.location << " by " << event.delta << (event.precise ? " precise" : "")
               << ")";
}

std::ostream& operator<<(std::ostream& out, Key key) {
    static const char* names[] = {"return", "escape", "tab", "backspace", "delete", "left", "right", "up",
                                  "down",   "home",   "end", "a",         "c",      "v",    "x",     "other"};
    return out << names[static_cast<int>(key)];
}

std::ostream& operator<<(std::ostream& out, const KeyEvent& event) {
    out << "Key(";
    if (event.modifiers.control)
        out << "ctrl+";
    if (event.modifiers.shift)
        out << "shift+";
    if (event.modifiers.alt)
        out << "alt+";
    if (event.modifiers.super)
        out << "super+";
    return out << event.key << (event.down ? "" : " up") << ")";
}

std::ostream& operator<<(std::ostream& out, const TextInputEvent& event) {
    return out << "Text(\"" << event.text << "\")";
}

std::ostream& operator<<(std::ostream& out, const TextCompositionEvent& event) {
    return out << "Composition(\"" << event.text << "\" at " << event.cursor << ")";
}

std::ostream& operator<<(std::ostream& out, const Event& event) {
    std::visit([&out](const auto& value) { out << value; }, event);
    return out;
}

} // namespace platform
