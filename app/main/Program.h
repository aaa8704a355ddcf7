#pragma once

#include "platform/app/RunningApplication.h"
#include "platform/foundation/CommandLine.h"
#include "platform/ui/host/HeadlessHost.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyfern {

using platform::UsageError;

// What the command line asks for.
struct ProgramOptions {
    enum class Mode { window, headless, help };
    Mode mode = Mode::window;
    // A deep link, or a tapped notification, to hand to the app.
    std::optional<platform::URL> url;
    std::optional<platform::NotificationResponse> notificationResponse;
    // Headless only: the driver script (none: run until stopped), its snapshots' folder, the
    // screen's size in points and its colour scheme.
    std::optional<std::filesystem::path> script;
    std::filesystem::path snapshots = ".";
    platform::CGSize size{393, 852};
    platform::ColorScheme colorScheme = platform::ColorScheme::light;
};

// The arguments after the program's name. Throws UsageError.
ProgramOptions parseArguments(const std::vector<std::string>& arguments);

// Shows the running app in a window until it is closed; the program's exit status. Throws
// std::runtime_error when no window can be opened.
using WindowRunner = std::function<int(platform::RunningApplication& app)>;

// The tallyfern program: the app in its window (one process per user: a later start hands its link
// or notification tap to the running one and ends), or headless from a driver script.
int runTallyfern(int argc, char** argv, const WindowRunner& window);

} // namespace tallyfern
