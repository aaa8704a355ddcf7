#include "WidgetWindowDisplay.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/window/WindowGroup.h"

#include <SDL.h>

namespace tallyfern {

namespace {

// The host calls show and remove from its own thread; the windows belong to the main thread, so
// both go through the main queue, which wakes the window loop.
class WidgetWindowDisplay : public platform::WidgetDisplay {
public:
    void show(const std::string& widget, const platform::View& content,
              const platform::RenderOptions& options) override {
        platform::MainQueue::main().async(
            [this, widget, content, options] { windows_.show(widget, content, options); });
    }

    void remove(const std::string& widget) override {
        platform::MainQueue::main().async([this, widget] { windows_.remove(widget); });
    }

    void run(ClickHandler clicked) override {
        windows_.onClick(std::move(clicked));
        windows_.run();
    }

    void stop() override {
        platform::MainQueue::main().async([this] { windows_.stop(); });
    }

private:
    platform::WindowGroup windows_;
};

} // namespace

std::unique_ptr<platform::WidgetDisplay> makeWidgetWindowDisplay() {
    // A widget answers the click that brings its window forward, as one on a home screen answers
    // the first tap; the window system would otherwise drop a click that comes with the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    return std::make_unique<WidgetWindowDisplay>();
}

} // namespace tallyfern
