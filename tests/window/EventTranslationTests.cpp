#include "platform/foundation/Clock.h"
#include "platform/ui/window/EventTranslation.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr double clockStart = 1'767'225'600;

SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event motion(Uint32 held, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = held;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event wheel(float x, float y, int mouseX, int mouseY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.x = static_cast<Sint32>(x);
    event.wheel.y = static_cast<Sint32>(y);
    event.wheel.preciseX = x;
    event.wheel.preciseY = y;
    event.wheel.direction = direction;
    event.wheel.mouseX = mouseX;
    event.wheel.mouseY = mouseY;
    return event;
}

SDL_Event key(Uint32 type, SDL_Keycode code, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event text(const std::string& typed) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    typed.copy(event.text.text, sizeof event.text.text - 1);
    return event;
}

SDL_Event composition(const std::string& composed, int start, int length) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    composed.copy(event.edit.text, sizeof event.edit.text - 1);
    event.edit.start = start;
    event.edit.length = length;
    return event;
}

SDL_Event windowEvent(Uint8 which) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    return event;
}

// A text as long as SDL's field holds, with no terminator left inside it.
SDL_Event fullTextField() {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    for (char& c : event.text.text)
        c = 'z';
    return event;
}

struct TranslationCase {
    const char* name;
    SDL_Event event;
    double scale;
    std::optional<Event> expected;
};

using Phase = PointerEvent::Phase;
using Button = PointerEvent::Button;

std::vector<TranslationCase> translationCases() {
    const double t = clockStart;
    return {
        {"left press, pixels halved at scale 2", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 201, 100), 2,
         PointerEvent{Phase::began, {100.5, 50}, Button::primary, t}},
        {"right release is the secondary button", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 30, 60), 3,
         PointerEvent{Phase::ended, {10, 20}, Button::secondary, t}},
        {"middle button means nothing", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5), 1,
         std::nullopt},
        {"hovering means nothing", motion(0, 10, 10), 1, std::nullopt},
        {"drag with the left button", motion(SDL_BUTTON_LMASK, 40, 20), 2,
         PointerEvent{Phase::moved, {20, 10}, Button::primary, t}},
        {"drag with the right button", motion(SDL_BUTTON_RMASK, 40, 20), 1,
         PointerEvent{Phase::moved, {40, 20}, Button::secondary, t}},
        {"drag with both: the primary", motion(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 4, 2), 1,
         PointerEvent{Phase::moved, {4, 2}, Button::primary, t}},
        {"a scale that is no scale counts pixels", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 7, 9), 0,
         PointerEvent{Phase::began, {7, 9}, Button::primary, t}},
        {"a scale that is not a number counts pixels", motion(SDL_BUTTON_LMASK, 7, 9),
         std::numeric_limits<double>::quiet_NaN(), PointerEvent{Phase::moved, {7, 9}, Button::primary, t}},
        {"wheel away from the user scrolls back", wheel(0, 1, 40, 80), 2,
         ScrollEvent{{20, 40}, {0, -pointsPerWheelNotch}, false}},
        {"wheel towards the user, two notches", wheel(0, -2, 0, 0), 1,
         ScrollEvent{{0, 0}, {0, 2 * pointsPerWheelNotch}, false}},
        {"flipped wheel is turned back", wheel(0, 1, 10, 10, SDL_MOUSEWHEEL_FLIPPED), 1,
         ScrollEvent{{10, 10}, {0, pointsPerWheelNotch}, false}},
        {"sideways wheel", wheel(-1, 0, 10, 10), 1, ScrollEvent{{10, 10}, {-pointsPerWheelNotch, 0}, false}},
        {"touchpad fractions are precise", wheel(0.5f, -0.25f, 10, 10), 1,
         ScrollEvent{{10, 10}, {0.5 * pointsPerWheelNotch, 0.25 * pointsPerWheelNotch}, true}},
        {"a wheel event that scrolls nothing", wheel(0, 0, 10, 10), 1, std::nullopt},
        {"return with shift and control", key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LSHIFT | KMOD_RCTRL), 1,
         KeyEvent{Key::returnKey, {.shift = true, .control = true}, true}},
        {"keypad enter is return", key(SDL_KEYDOWN, SDLK_KP_ENTER), 1, KeyEvent{Key::returnKey, {}, true}},
        {"copy released", key(SDL_KEYUP, SDLK_c, KMOD_LCTRL), 1, KeyEvent{Key::c, {.control = true}, false}},
        {"alt and super", key(SDL_KEYDOWN, SDLK_v, KMOD_RALT | KMOD_LGUI), 1,
         KeyEvent{Key::v, {.alt = true, .super = true}, true}},
        {"caps lock is no modifier", key(SDL_KEYDOWN, SDLK_x, KMOD_CAPS | KMOD_NUM), 1,
         KeyEvent{Key::x, {}, true}},
        {"delete deletes forward", key(SDL_KEYDOWN, SDLK_DELETE), 1, KeyEvent{Key::deleteForward, {}, true}},
        {"backspace", key(SDL_KEYDOWN, SDLK_BACKSPACE), 1, KeyEvent{Key::backspace, {}, true}},
        {"escape", key(SDL_KEYUP, SDLK_ESCAPE), 1, KeyEvent{Key::escape, {}, false}},
        {"tab backwards", key(SDL_KEYDOWN, SDLK_TAB, KMOD_SHIFT), 1,
         KeyEvent{Key::tab, {.shift = true}, true}},
        {"arrows", key(SDL_KEYDOWN, SDLK_UP), 1, KeyEvent{Key::up, {}, true}},
        {"home", key(SDL_KEYDOWN, SDLK_HOME), 1, KeyEvent{Key::home, {}, true}},
        {"end", key(SDL_KEYDOWN, SDLK_END), 1, KeyEvent{Key::end, {}, true}},
        {"select all", key(SDL_KEYDOWN, SDLK_a, KMOD_CTRL), 1, KeyEvent{Key::a, {.control = true}, true}},
        {"any other key", key(SDL_KEYDOWN, SDLK_F5), 1, KeyEvent{Key::other, {}, true}},
        {"typed text", text("é€"), 1, TextInputEvent{"é€"}},
        {"empty typed text means nothing", text(""), 1, std::nullopt},
        {"a full text field is read to its end", fullTextField(), 1,
         TextInputEvent{std::string(sizeof(SDL_TextInputEvent::text), 'z')}},
        {"composing", composition("かな", 1, 1), 1, TextCompositionEvent{"かな", 1, 1}},
        {"composition ended", composition("", 0, 0), 1, TextCompositionEvent{"", 0, 0}},
        {"negative composition cursor is the start", composition("k", -1, -3), 1,
         TextCompositionEvent{"k", 0, 0}},
        {"window events are not input", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 1, std::nullopt},
    };
}

} // namespace

TEST(EventTranslationTest, SDLEventsBecomeViewHostEvents) {
    ScopedTestClock clock(Date{clockStart});
    for (const auto& testCase : translationCases()) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(translate(testCase.event, testCase.scale), testCase.expected);
    }
}

TEST(EventTranslationTest, PointerEventsCarryTheSharedClocksTime) {
    ScopedTestClock clock(Date{clockStart});
    clock->advance(2.5);
    auto event = translate(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1), 1);
    ASSERT_TRUE(event);
    ASSERT_TRUE(std::holds_alternative<PointerEvent>(*event)) << *event;
    EXPECT_DOUBLE_EQ(std::get<PointerEvent>(*event).time, clockStart + 2.5);
}

TEST(EventTest, EventsPrintWhatTheyCarry) {
    struct Case {
        Event event;
        const char* printed;
    };
    const Case cases[] = {
        {PointerEvent{Phase::cancelled, {1, 2}, Button::secondary, 3},
         "PointerEvent(cancelled secondary at (1, 2) t=3)"},
        {ScrollEvent{{1, 2}, {0, -40}, true}, "ScrollEvent(at (1, 2) by (0 x -40) precise)"},
        {KeyEvent{Key::c, {.shift = true, .control = true}, false}, "KeyEvent(c up with shift+control)"},
        {KeyEvent{Key::returnKey, {}, true}, "KeyEvent(return down with none)"},
        {TextCompositionEvent{"ka", 2, 0}, "TextCompositionEvent(\"ka\" cursor 2 selecting 0)"},
    };
    for (const auto& testCase : cases) {
        std::ostringstream out;
        out << testCase.event;
        EXPECT_EQ(out.str(), testCase.printed);
    }
}
