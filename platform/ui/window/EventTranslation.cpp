#include "EventTranslation.h"

#include "platform/foundation/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

std::optional<PointerEvent::Button> pointerButton(Uint8 button) {
    if (button == SDL_BUTTON_LEFT)
        return PointerEvent::Button::primary;
    if (button == SDL_BUTTON_RIGHT)
        return PointerEvent::Button::secondary;
    return std::nullopt;
}

// A drag reports the button it is made with; the primary wins when both are held.
std::optional<PointerEvent::Button> heldButton(Uint32 state) {
    if (state & SDL_BUTTON_LMASK)
        return PointerEvent::Button::primary;
    if (state & SDL_BUTTON_RMASK)
        return PointerEvent::Button::secondary;
    return std::nullopt;
}

double now() {
    return Clock::shared()->now().timeIntervalSince1970;
}

std::optional<Event> pointer(PointerEvent::Phase phase, Uint8 button, int x, int y, double scale) {
    auto which = pointerButton(button);
    if (!which)
        return std::nullopt;
    return PointerEvent{phase, {x / scale, y / scale}, *which, now()};
}

std::optional<Event> motion(const SDL_MouseMotionEvent& event, double scale) {
    auto which = heldButton(event.state);
    if (!which)
        return std::nullopt;
    return PointerEvent{PointerEvent::Phase::moved, {event.x / scale, event.y / scale}, *which, now()};
}

// Wheels send whole notches; touchpads send fractions of one, which tell them apart.
std::optional<Event> wheel(const SDL_MouseWheelEvent& event, double scale) {
    double x = event.preciseX, y = event.preciseY;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED) {
        x = -x;
        y = -y;
    }
    if (x == 0 && y == 0)
        return std::nullopt;
    bool precise = x != std::trunc(x) || y != std::trunc(y);
    // The wheel turned away from the user (positive y) moves the content back towards its start.
    return ScrollEvent{{event.mouseX / scale, event.mouseY / scale},
                       {x * pointsPerWheelNotch, -y * pointsPerWheelNotch},
                       precise};
}

Key key(SDL_Keycode code) {
    switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::returnKey;
    case SDLK_ESCAPE:
        return Key::escape;
    case SDLK_TAB:
        return Key::tab;
    case SDLK_BACKSPACE:
        return Key::backspace;
    case SDLK_DELETE:
        return Key::deleteForward;
    case SDLK_LEFT:
        return Key::left;
    case SDLK_RIGHT:
        return Key::right;
    case SDLK_UP:
        return Key::up;
    case SDLK_DOWN:
        return Key::down;
    case SDLK_HOME:
        return Key::home;
    case SDLK_END:
        return Key::end;
    case SDLK_a:
        return Key::a;
    case SDLK_c:
        return Key::c;
    case SDLK_v:
        return Key::v;
    case SDLK_x:
        return Key::x;
    default:
        return Key::other;
    }
}

Modifiers modifiers(Uint16 mod) {
    return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_GUI) != 0};
}

} // namespace

std::optional<Event> translate(const SDL_Event& event, double scale) {
    if (!(scale > 0))
        scale = 1;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        return pointer(PointerEvent::Phase::began, event.button.button, event.button.x, event.button.y,
                       scale);
    case SDL_MOUSEBUTTONUP:
        return pointer(PointerEvent::Phase::ended, event.button.button, event.button.x, event.button.y,
                       scale);
    case SDL_MOUSEMOTION:
        return motion(event.motion, scale);
    case SDL_MOUSEWHEEL:
        return wheel(event.wheel, scale);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return KeyEvent{key(event.key.keysym.sym), modifiers(event.key.keysym.mod),
                        event.type == SDL_KEYDOWN};
    // SDL's text fields are arrays it fills with a terminated string.
    case SDL_TEXTINPUT: {
        std::string text(event.text.text, strnlen(event.text.text, sizeof event.text.text));
        if (text.empty())
            return std::nullopt;
        return TextInputEvent{std::move(text)};
    }
    case SDL_TEXTEDITING:
        return TextCompositionEvent{
            std::string(event.edit.text, strnlen(event.edit.text, sizeof event.edit.text)),
            std::max(0, static_cast<int>(event.edit.start)),
            std::max(0, static_cast<int>(event.edit.length))};
    default:
        return std::nullopt;
    }
}

} // namespace platform
