#pragma once

#include "platform/imageio/Bitmap.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Event.h"
#include "platform/ui/window/EventLoop.h"

#include <SDL.h>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AppWindowOptions {
    std::string title;
    CGSize size{393, 852}; // points
    // Pixels per point; none: TALLYFERN_SCALE when set, else the display's.
    std::optional<double> scale;
};

// The app's window and the main thread's loop. What it shows is drawn by the draw handler, at the
// window's size in points and its scale, into premultiplied ARGB32 pixels laid on white; a frame is
// drawn once after each setNeedsDisplay and whenever the window is resized. Input is translated into
// Events for the event handler; a press is one button at a time, so a second button's press and a
// release or drag without a press are dropped, and a press still held when the focus leaves is
// cancelled. Losing the keyboard focus posts applicationWillResignActive on the default notification
// centre, regaining it applicationWillEnterForeground (the first focus, at launch, posts nothing),
// and minimising it applicationDidEnterBackground; closing the window ends `run`. While it is open the
// general clipboard is the desktop's.
//
// Throws std::runtime_error when no display can be opened. One window presenter per process.
class AppWindow {
public:
    using EventHandler = std::function<void(const Event&)>;
    using DrawHandler = std::function<Bitmap(CGSize size, double scale)>;

    explicit AppWindow(AppWindowOptions options = {});
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    void onEvent(EventHandler handler);
    void onDraw(DrawHandler handler);

    // Brings the window back from the task bar and in front of the others, as far as the window
    // manager lets a program do that; main thread.
    void raise();

    // Asks for one frame on the next turn of the loop, however often it is called; any thread.
    void setNeedsDisplay();

    // Runs until the window is closed or stop() is called.
    void run();
    // Any thread.
    void stop();
    // Handles what is waiting (events, due blocks, a frame) without sleeping; for tests.
    void runPending();

    bool isOpen() const { return open_; }
    bool isActive() const { return active_; }
    CGSize size() const { return size_; }
    double scale() const { return scale_; }
    // The window system's coordinates per point (text input rectangles are given in them).
    double unitsPerPoint() const { return unitsPerPoint_; }
    int frameCount() const { return frames_; }
    std::uint32_t windowID() const { return SDL_GetWindowID(window_); }

private:
    void turn(bool wait);
    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void deliver(const Event& event);
    void cancelPress();
    void measure();
    void draw();
    void present();

    AppWindowOptions options_;
    EventLoop loop_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::shared_ptr<ClipboardBackend> previousClipboard_;
    EventHandler eventHandler_;
    DrawHandler drawHandler_;
    CGSize size_;
    double scale_ = 1;         // pixels per point
    double unitsPerPoint_ = 1; // the window system's coordinates per point
    double density_ = 1;
    std::atomic<bool> needsDisplay_ = true;
    std::atomic<bool> stopping_ = false;
    bool open_ = true;
    bool active_ = true;
    std::optional<PointerEvent> press_;
    std::vector<std::uint32_t> opaque_;
    int frames_ = 0;
};

} // namespace platform
