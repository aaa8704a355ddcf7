#pragma once

#include "platform/ui/View.h"
#include "platform/ui/host/HeadlessHost.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// Shows the host's widgets live, one window each. A program that links a window presenter hands
// widgetBundleMain a factory for one (WidgetHostSupport); `host --windows` fails with a message
// without it.
//
// `run` owns the calling thread (the main thread, as window systems want) while the host's rounds
// go on beside it: `show` and `remove` are called from the host's thread and must hand their work
// to the window loop; a click is reported through `clicked`, from the window loop, with the point
// in the widget's points from its top left.
class WidgetDisplay {
public:
    using ClickHandler = std::function<void(const std::string& widget, CGPoint point)>;

    virtual ~WidgetDisplay() = default;
    virtual void show(const std::string& widget, const View& content, const RenderOptions& options) = 0;
    virtual void remove(const std::string& widget) = 0;
    // Returns when `stop` was called (from any thread) or the windows were closed.
    virtual void run(ClickHandler clicked) = 0;
    virtual void stop() = 0;
};

using WidgetDisplayFactory = std::function<std::unique_ptr<WidgetDisplay>()>;

} // namespace platform
