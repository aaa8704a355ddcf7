#include "app/main/Program.h"

#include "app/main/AppDelegate.h"
#include "app/main/SceneDelegate.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/MainQueue.h"
#include "platform/notifications/NotificationError.h"
#include "platform/ui/host/UIDriver.h"
#include "platform/ui/host/ViewHost.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <unistd.h>
#include <utility>

namespace tallyfern {

using namespace platform;

namespace {

constexpr const char* usageText = R"(Usage: %s [URL]
       %s --notification-response JSON
       %s --headless [--script FILE [--snapshots DIR]] [--size WxH] [--color-scheme light|dark]

Opens Tallyfern's window. When the app already runs, its window comes forward and this start ends.

  URL                       a deep link (tallyfern://CHANNEL_ID?widgetType=TYPE): the app records
                            the tap and opens the channel's page (or the studio) in the browser
  --notification-response JSON
                            a tapped notification, as the notification host passes it
  --headless                run without a display: with --script, run the driver script (one
                            command a line: tap "Text", type "text", wait SECONDS, snapshot NAME,
                            expect "Text", ...) and exit, non-zero with the screen's contents when
                            a step fails; without it, run until stopped (SIGTERM or SIGINT) and
                            answer later starts as the window would
  --script FILE             the driver script
  --snapshots DIR           where `snapshot NAME` writes NAME.png (default: the current folder)
  --size WxH                the screen's size in points (default: 393x852)
  --color-scheme light|dark the screen's colour scheme (default: light)
  --help                    show this help
)";

CGSize parseSize(const std::string& text) {
    auto cross = text.find('x');
    try {
        if (cross != std::string::npos) {
            std::size_t widthEnd = 0, heightEnd = 0;
            double width = std::stod(text.substr(0, cross), &widthEnd);
            double height = std::stod(text.substr(cross + 1), &heightEnd);
            if (widthEnd == cross && heightEnd == text.size() - cross - 1 && width >= 1 && height >= 1 &&
                width <= 10000 && height <= 10000)
                return {width, height};
        }
    } catch (const std::exception&) {
    }
    throw UsageError("--size must be WIDTHxHEIGHT in points, such as 393x852");
}

NotificationResponse parseResponse(const std::string& text) {
    try {
        return NotificationResponse::decode(parseJSON(Data(text)));
    } catch (const std::exception& error) {
        throw UsageError("--notification-response is not a notification response: " +
                         std::string(error.what()));
    }
}

URL parseURL(const std::string& text) {
    auto url = URL::string(text);
    if (!url)
        throw UsageError("\"" + text + "\" is not a URL");
    return *url;
}

UISceneConnectionOptions connectionOptions(const ProgramOptions& options) {
    UISceneConnectionOptions connection;
    if (options.url)
        connection.urlContexts.push_back(*options.url);
    connection.notificationResponse = options.notificationResponse;
    return connection;
}

std::unique_ptr<UIApplicationDelegate> makeAppDelegate() {
    return std::make_unique<AppDelegate>();
}

std::string applicationIdentifier() {
    return Bundle::main()->bundleIdentifier().value_or("com.mossvale.Tallyfern");
}

int runScript(const ProgramOptions& options) {
    std::ifstream script(*options.script);
    if (!script)
        throw std::runtime_error("cannot read the script " + options.script->string());
    RunningApplication app(makeAppDelegate, connectionOptions(options), ReviewPrompting::recorded);
    auto render = appScreenOptions(options.colorScheme, "tallyfern");
    render.size = options.size;
    std::error_code created;
    std::filesystem::create_directories(options.snapshots, created);
    if (created)
        throw std::runtime_error("cannot make the snapshot folder " + options.snapshots.string() + ": " +
                                 created.message());
    // The script's clock moves only when it says, but starts at the real time the screens show.
    Date started = Date::now();
    UIDriver driver(app.rootView(), render);
    driver.clock().set(started);
    try {
        runDriverScript(driver, script, options.snapshots);
    } catch (const DriverError& error) {
        // Most failures already say what is on screen; the others say it here.
        std::string message = error.what();
        std::cerr << message << "\n";
        auto screen = driver.describeScreen();
        if (message.find(screen) == std::string::npos)
            std::cerr << screen << "\n";
        return 1;
    }
    return 0;
}

// Signals end the loop from a thread of their own: a handler may only write to a pipe.
int signalPipe[2] = {-1, -1};

void stopOnSignal(int) {
    char byte = 1;
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
}

std::thread stopMainQueueOnSignals() {
    if (::pipe(signalPipe) != 0)
        throw std::runtime_error("cannot wait for signals");
    struct sigaction action {};
    action.sa_handler = stopOnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return std::thread([] {
        char byte = 0;
        while (::read(signalPipe[0], &byte, 1) < 0 && errno == EINTR) {
        }
        // Queued rather than called, so that a signal during the launch still ends the loop.
        MainQueue::main().async([] { MainQueue::main().stop(); });
    });
}

// The app with nobody to see it: the screen is still brought up to date after every change.
int runUntilStopped(RunningApplication& app, const ProgramOptions& options) {
    auto render = appScreenOptions(options.colorScheme, "tallyfern");
    render.size = options.size;
    ViewHost host(app.rootView(), render);
    host.update();
    bool scheduled = false;
    host.setOnNeedsDisplay([&host, &scheduled] {
        if (std::exchange(scheduled, true))
            return;
        MainQueue::main().async([&host, &scheduled] {
            scheduled = false;
            host.update();
        });
    });
    MainQueue::main().run();
    host.setOnNeedsDisplay({});
    return 0;
}

// The one app process of this user, in its window or headless until stopped.
int runInstance(const ProgramOptions& options, const WindowRunner& window) {
    ActivationRequest request{options.url, options.notificationResponse};
    std::thread signals;
    if (options.mode == ProgramOptions::Mode::headless)
        signals = stopMainQueueOnSignals();

    // Two starts at once: the one that loses the socket hands its request to the winner.
    std::unique_ptr<ApplicationInstance> instance;
    RunningApplication* running = nullptr;
    for (int attempt = 0; !instance; ++attempt) {
        if (ApplicationInstance::handToRunning(applicationIdentifier(), request)) {
            if (signals.joinable()) {
                stopOnSignal(0);
                signals.join();
            }
            return 0;
        }
        try {
            instance =
                std::make_unique<ApplicationInstance>(applicationIdentifier(), [&running](const auto& next) {
                    if (running)
                        running->handle(next);
                });
        } catch (const NotificationError&) {
            if (attempt > 0)
                throw;
        }
    }

    int status = 0;
    {
        RunningApplication app(makeAppDelegate, connectionOptions(options),
                               options.mode == ProgramOptions::Mode::headless ? ReviewPrompting::recorded
                                                                              : ReviewPrompting::dialog);
        running = &app;
        status = options.mode == ProgramOptions::Mode::headless ? runUntilStopped(app, options) : window(app);
        running = nullptr;
        instance.reset();
    }
    if (signals.joinable()) {
        stopOnSignal(0);
        signals.join();
    }
    return status;
}

int run(const ProgramOptions& options, const WindowRunner& window) {
    SceneDelegate::registerClass();
    if (options.mode == ProgramOptions::Mode::headless && options.script)
        return runScript(options);
    return runInstance(options, window);
}

} // namespace

ProgramOptions parseArguments(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    bool sized = false, schemed = false, snapshotted = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const auto& word = arguments[index];
        auto value = [&]() -> const std::string& {
            if (index + 1 >= arguments.size())
                throw UsageError(word + " needs a value");
            return arguments[++index];
        };
        auto once = [&](bool given) {
            if (given)
                throw UsageError(word + " is given twice");
        };
        if (word == "--help" || word == "-h") {
            options.mode = ProgramOptions::Mode::help;
            return options;
        } else if (word == "--headless") {
            once(options.mode == ProgramOptions::Mode::headless);
            options.mode = ProgramOptions::Mode::headless;
        } else if (word == NotificationResponse::launchArgument) {
            once(options.notificationResponse.has_value());
            options.notificationResponse = parseResponse(value());
        } else if (word == "--script") {
            once(options.script.has_value());
            options.script = value();
        } else if (word == "--snapshots") {
            once(snapshotted);
            snapshotted = true;
            options.snapshots = value();
        } else if (word == "--size") {
            once(sized);
            sized = true;
            options.size = parseSize(value());
        } else if (word == "--color-scheme") {
            once(schemed);
            schemed = true;
            const auto& scheme = value();
            if (scheme != "light" && scheme != "dark")
                throw UsageError("--color-scheme must be light or dark");
            options.colorScheme = scheme == "dark" ? ColorScheme::dark : ColorScheme::light;
        } else if (word.starts_with("-")) {
            throw UsageError("unknown option " + word);
        } else {
            if (options.url)
                throw UsageError("unexpected argument \"" + word + "\"");
            options.url = parseURL(word);
        }
    }
    if (options.url && options.notificationResponse)
        throw UsageError("give a URL or a notification response, not both");
    if (options.mode != ProgramOptions::Mode::headless && (options.script || sized || schemed || snapshotted))
        throw UsageError("--script, --snapshots, --size and --color-scheme need --headless");
    if (snapshotted && !options.script)
        throw UsageError("--snapshots needs --script");
    return options;
}

int runTallyfern(int argc, char** argv, const WindowRunner& window) {
    std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "tallyfern";
    std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    int status = platform::runCommandLine(program, [&] {
        auto options = parseArguments(arguments);
        if (options.mode == ProgramOptions::Mode::help) {
            std::printf(usageText, program.c_str(), program.c_str(), program.c_str());
            return 0;
        }
        return run(options, window);
    });
    if (!UserDefaults::writePendingChanges() && status == 0)
        status = 1;
    return status;
}

} // namespace tallyfern
