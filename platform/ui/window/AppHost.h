#pragma once

#include "platform/ui/View.h"
#include "platform/ui/host/ViewHost.h"
#include "platform/ui/window/AppWindow.h"
#include "platform/ui/window/DesktopAppearance.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

struct AppHostOptions {
    std::string title = "Tallyfern";
    CGSize size{393, 852}; // points: a common phone's screen
    // Pixels per point; none: TALLYFERN_SCALE when set, else the display's.
    std::optional<double> scale = {};
    // How the view is presented beyond what the window decides (its size, scale and colour
    // scheme): further environment values, a presentation, a backdrop (none: the system
    // background of the colour scheme).
    RenderOptions render = {};
    // The bus the desktop portal is asked on; none: the session bus.
    std::optional<std::string> busAddress = {};
};

// A view running in the app's window: a view host for the root view, fed the window's events and
// drawn into its frames. A frame is drawn only when the host's tree changed or an animation or
// timeline asks for its next frame; in between the loop sleeps until the main queue's next
// deadline. A resize lays the view out at the new size. Dark or light and Reduce Motion come from
// the desktop (and their environment overrides) and follow it while it runs. The window system's
// text input is on only while a text field has the keyboard focus, with its rectangle at the caret
// so that an input method's window opens there.
//
// Throws std::runtime_error when no display can be opened. One per process, on the main thread.
class AppHost {
public:
    explicit AppHost(View root, AppHostOptions options = {});
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    // Runs until the window is closed or stop() is called.
    void run();
    // Any thread.
    void stop();
    // Handles what is waiting (events, due blocks, a frame) without sleeping; for tests.
    void runPending();

    AppWindow& window() { return window_; }
    ViewHost& host() { return host_; }
    int frameCount() const { return window_.frameCount(); }
    Appearance appearance() const { return *appearance_; }
    // Where the caret of the focused text field is, in points (its frame while it shows a
    // selection); none while no text field has the focus.
    std::optional<CGRect> textInputRect() const { return textInputRect_; }

private:
    Bitmap drawFrame(CGSize size, double scale);
    void follow(const Appearance& appearance);
    void followTextInput();

    AppWindow window_;
    DesktopAppearance desktop_;
    // Read by the host's environment on every pass.
    std::shared_ptr<Appearance> appearance_;
    ViewHost host_;
    bool drawing_ = false;
    std::optional<CGRect> textInputRect_;
    std::optional<SDL_Rect> shownInputRect_;
};

} // namespace platform
