#include "WindowGroup.h"

#include "Window.h"
#include "platform/foundation/MainQueue.h"

#include <SDL.h>
#include <stdexcept>

namespace platform {

WindowGroup::WindowGroup() : scale_(EventLoop::displayDensityScale()) {}

WindowGroup::~WindowGroup() {
    windows_.clear();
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

void WindowGroup::handleEvents(bool wait) {
    for (auto& [id, window] : windows_)
        window->redrawIfNeeded();
    loop_.turn(wait, [this](const SDL_Event& event) {
        if (event.type == SDL_QUIT)
            stopping_ = true;
        if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT)
            click(event.button.windowID, CGPoint{event.button.x / scale_, event.button.y / scale_});
    });
    for (auto& [id, window] : windows_)
        window->redrawIfNeeded();
}

void WindowGroup::click(std::uint32_t windowID, CGPoint point) {
    for (auto& [id, window] : windows_) {
        if (window->id() != windowID)
            continue;
        if (!window->click(point) && clickHandler_)
            clickHandler_(id, point);
        return;
    }
}

void WindowGroup::runPending() {
    handleEvents(false);
}

void WindowGroup::run() {
    stopping_ = false;
    while (!stopping_)
        handleEvents(true);
}

void WindowGroup::stop() {
    stopping_ = true;
    MainQueue::main().poke();
}

} // namespace platform
