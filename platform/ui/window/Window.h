#pragma once

#include "platform/ui/Observable.h"
#include "platform/ui/View.h"
#include "platform/ui/host/HeadlessHost.h"

#include <SDL.h>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// One window that owns a view host: the view is laid out and drawn into a frame, the frame shown;
// a click is hit-tested against the laid-out nodes. The view is drawn again when an observable it
// read changes, or when its content is replaced.
class Window {
public:
    Window(View view, RenderOptions options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void setContent(View view, RenderOptions options);
    // Draws a frame when the content changed since the last one.
    void redrawIfNeeded();
    // A click at a point in points: true when a button performed its action.
    bool click(CGPoint point);

    std::uint32_t id() const { return SDL_GetWindowID(window_); }
    int frameCount() const { return frames_; }

private:
    void draw();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    View view_;
    RenderOptions options_;
    std::optional<LayoutTree> tree_;
    std::shared_ptr<std::atomic<bool>> dirty_ = std::make_shared<std::atomic<bool>>(true);
    std::vector<Observable::Subscription> subscriptions_;
    int frames_ = 0;
};

} // namespace platform
