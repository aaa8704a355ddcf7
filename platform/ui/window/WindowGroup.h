#pragma once

#include "platform/ui/View.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/window/EventLoop.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

class Window;

// Windows of views on the desktop (SDL2), driven from the main thread: one undecorated,
// non-resizable window per id, at the display's scale. A window owns a view host: events go in,
// frames come out. A click runs the button under the pointer; a click anywhere else goes to the click
// handler. `run` is the main thread's loop: it sleeps in the window system until an event or the main
// queue's next deadline, and the queue wakes it when work is queued from another thread.
//
// Throws std::runtime_error when no display can be opened.
class WindowGroup {
public:
    WindowGroup();
    ~WindowGroup();
    WindowGroup(const WindowGroup&) = delete;
    WindowGroup& operator=(const WindowGroup&) = delete;

    // Opens the window of that id, or replaces its content; the options give the size in points
    // and the presentation (their scale is replaced by the display's).
    void show(const std::string& id, View view, RenderOptions options);
    void remove(const std::string& id);
    // Called with the id and the point (in points) of a click outside every button.
    void onClick(std::function<void(const std::string& id, CGPoint point)> handler);

    // Runs until stop(); then returns.
    void run();
    void stop();
    // Handles what is waiting (events, due blocks) without blocking; for tests and outside loops.
    void runPending();

    // How many frames the window has drawn (none: 0), and its window system id.
    int frameCount(const std::string& id) const;
    unsigned windowID(const std::string& id) const;
    double displayScale() const { return scale_; }

private:
    void handleEvents(bool wait);
    void click(std::uint32_t windowID, CGPoint point);

    EventLoop loop_;
    double scale_ = 1;
    bool stopping_ = false;
    std::map<std::string, std::unique_ptr<Window>> windows_;
    std::function<void(const std::string&, CGPoint)> clickHandler_;
};

} // namespace platform
