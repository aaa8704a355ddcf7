#pragma once

#include <SDL.h>
#include <cstdint>
#include <string>

// SDL events as the window system would send them, for pushing into a window's queue.
namespace tftest {

inline void push(SDL_Event event) {
    SDL_PushEvent(&event);
}

inline SDL_Event button(std::uint32_t window, Uint32 type, Uint8 which, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window;
    event.button.button = which;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

inline SDL_Event motion(std::uint32_t window, Uint32 held, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window;
    event.motion.state = held;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

inline SDL_Event windowEvent(std::uint32_t window, Uint8 which, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = which;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

inline SDL_Event keyDown(std::uint32_t window, SDL_Keycode code, Uint16 mod = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = window;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = code;
    event.key.keysym.mod = mod;
    return event;
}

inline SDL_Event typed(std::uint32_t window, const std::string& text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = window;
    text.copy(event.text.text, sizeof event.text.text - 1);
    return event;
}

inline SDL_Event wheelUp(std::uint32_t window, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = window;
    event.wheel.y = 1;
    event.wheel.preciseY = 1;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

inline SDL_Event composing(std::uint32_t window, const std::string& text, int cursor) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    event.edit.windowID = window;
    text.copy(event.edit.text, sizeof event.edit.text - 1);
    event.edit.start = cursor;
    return event;
}

} // namespace tftest
