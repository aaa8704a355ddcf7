#pragma once

#include <SDL.h>
#include <cstdint>
#include <functional>

namespace platform {

// SDL's video and events, and the main thread's loop over them, for one window presenter at a time:
// each turn sleeps in the window system until an event arrives or the main queue's next block falls
// due, hands the events over, then runs the due blocks. The queue wakes a sleeping turn from any
// thread (through an SDL user event), so an idle loop uses no processor time.
//
// Throws std::runtime_error when no display can be opened.
class EventLoop {
public:
    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    using Handler = std::function<void(const SDL_Event&)>;
    // One turn: waits (or not) for the first event, handles it and every event already waiting,
    // then runs the main queue's due blocks.
    void turn(bool wait, const Handler& handle);

    // The first display's density over the 96 dots per inch of a plain desktop display, in halves:
    // the scale for a window system that counts in pixels.
    static double displayDensityScale();

private:
    int timeoutUntilDeadline() const;

    std::uint32_t wakeEvent_ = 0;
};

} // namespace platform
