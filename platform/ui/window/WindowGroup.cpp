#include "WindowGroup.h"

#include "Window.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

namespace {

// The display's scale: its density over the 96 dots per inch of a plain desktop display.
double displayScaleOfFirstDisplay() {
    float diagonal = 0;
    if (SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) != 0 || diagonal <= 0)
        return 1;
    return std::max(1.0, std::round(diagonal / 96.0 * 2) / 2);
}

} // namespace

WindowGroup::WindowGroup() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("No display could be opened: ") + SDL_GetError());
    scale_ = displayScaleOfFirstDisplay();
    wakeEvent_ = SDL_RegisterEvents(1);
    // The queue wakes the window loop from any thread; SDL_PushEvent is safe to call from any.
    std::uint32_t wake = wakeEvent_;
    MainQueue::main().setWakeUp([wake] {
        SDL_Event event{};
        event.type = wake;
        SDL_PushEvent(&event);
    });
}

WindowGroup::~WindowGroup() {
    MainQueue::main().setWakeUp({});
    windows_.clear();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowGroup::show(const std::string& id, View view, RenderOptions options) {
    options.scale = scale_;
    auto found = windows_.find(id);
    if (found == windows_.end())
        windows_.emplace(id, std::make_unique<Window>(std::move(view), std::move(options)));
    else
        found->second->setContent(std::move(view), std::move(options));
}

void WindowGroup::remove(const std::string& id) {
    windows_.erase(id);
}

void WindowGroup::onClick(std::function<void(const std::string&, CGPoint)> handler) {
    clickHandler_ = std::move(handler);
}

int WindowGroup::frameCount(const std::string& id) const {
    auto found = windows_.find(id);
    return found == windows_.end() ? 0 : found->second->frameCount();
}

unsigned WindowGroup::windowID(const std::string& id) const {
    auto found = windows_.find(id);
    return found == windows_.end() ? 0 : found->second->id();
}

int WindowGroup::timeoutUntilDeadline() const {
    auto deadline = MainQueue::main().nextDeadline();
    if (!deadline)
        return -1;
    double seconds = deadline->timeIntervalSince(Clock::shared()->now());
    // A test clock does not move by itself: it wakes the queue when it is moved.
    if (!Clock::shared()->isReal() && seconds > 0)
        return -1;
    return static_cast<int>(std::clamp(std::ceil(seconds * 1000), 0.0, 24.0 * 3600 * 1000));
}

void WindowGroup::handleEvents(int timeoutMilliseconds) {
    for (auto& [id, window] : windows_)
        window->redrawIfNeeded();
    SDL_Event event;
    bool got = timeoutMilliseconds < 0 ? SDL_WaitEvent(&event) == 1
                                       : SDL_WaitEventTimeout(&event, timeoutMilliseconds) == 1;
    while (got) {
        if (event.type == SDL_QUIT)
            stopping_ = true;
        if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
            for (auto& [id, window] : windows_) {
                if (window->id() != event.button.windowID)
                    continue;
                CGPoint point{event.button.x / scale_, event.button.y / scale_};
                if (!window->click(point) && clickHandler_)
                    clickHandler_(id, point);
                break;
            }
        }
        got = SDL_PollEvent(&event) == 1;
    }
    MainQueue::main().runDueBlocks();
    for (auto& [id, window] : windows_)
        window->redrawIfNeeded();
}

void WindowGroup::runPending() {
    handleEvents(0);
}

void WindowGroup::run() {
    stopping_ = false;
    while (!stopping_)
        handleEvents(timeoutUntilDeadline());
}

void WindowGroup::stop() {
    stopping_ = true;
    MainQueue::main().poke();
}

} // namespace platform
