#include "EventLoop.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace platform {

EventLoop::EventLoop() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("No display could be opened: ") + SDL_GetError());
    wakeEvent_ = SDL_RegisterEvents(1);
    // SDL_PushEvent may be called from any thread, and it wakes SDL_WaitEventTimeout.
    std::uint32_t wake = wakeEvent_;
    MainQueue::main().setWakeUp([wake] {
        SDL_Event event{};
        event.type = wake;
        SDL_PushEvent(&event);
    });
}

EventLoop::~EventLoop() {
    MainQueue::main().setWakeUp({});
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

double EventLoop::displayDensityScale() {
    float diagonal = 0;
    if (SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) != 0 || diagonal <= 0)
        return 1;
    return std::max(1.0, std::round(diagonal / 96.0 * 2) / 2);
}

int EventLoop::timeoutUntilDeadline() const {
    auto deadline = MainQueue::main().nextDeadline();
    if (!deadline)
        return -1;
    double seconds = deadline->timeIntervalSince(Clock::shared()->now());
    // A test clock does not move by itself: it wakes the queue when it is moved.
    if (!Clock::shared()->isReal() && seconds > 0)
        return -1;
    return static_cast<int>(std::clamp(std::ceil(seconds * 1000), 0.0, 24.0 * 3600 * 1000));
}

void EventLoop::turn(bool wait, const Handler& handle) {
    int timeout = wait ? timeoutUntilDeadline() : 0;
    SDL_Event event;
    bool got = timeout < 0 ? SDL_WaitEvent(&event) == 1 : SDL_WaitEventTimeout(&event, timeout) == 1;
    while (got) {
        if (event.type != wakeEvent_)
            handle(event);
        got = SDL_PollEvent(&event) == 1;
    }
    MainQueue::main().runDueBlocks();
}

} // namespace platform
