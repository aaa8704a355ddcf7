#pragma once

#include "WidgetConfiguration.h"
#include "WidgetHostSupport.h"

#include <memory>
#include <vector>

namespace platform {

// One widget kind the user can place.
class Widget {
public:
    virtual ~Widget() = default;
    virtual WidgetConfiguration body() const = 0;
};

// The widget kinds one program offers, in the order the editor lists them.
class WidgetBundle {
public:
    virtual ~WidgetBundle() = default;
    virtual std::vector<std::shared_ptr<const Widget>> body() const = 0;
};

// The program of a widget bundle: runs the widget host, or one of the commands that place,
// configure, list, remove, request, render and reload widgets and list or open notifications
// (`--help` lists them). Returns the exit code: 0, 1 for a failure, 2 for bad arguments.
// `support` is what `host` needs of the program.
int widgetBundleMain(const WidgetBundle& bundle, int argc, char** argv, WidgetHostSupport support = {});

} // namespace platform
