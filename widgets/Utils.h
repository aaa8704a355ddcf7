#pragma once

namespace tallyfern {

struct Utils {
    Utils() = delete;

    // Whether this process is the widget extension: its information list declares the widget
    // extension point. Read afresh on every call.
    static bool isWidgetExtension();
};

} // namespace tallyfern
