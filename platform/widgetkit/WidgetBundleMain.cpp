#include "Widget.h"
#include "WidgetHost.h"
#include "WidgetHostProcess.h"
#include "platform/foundation/CommandLine.h"
#include "platform/notifications/NotificationInbox.h"

#include <cctype>
#include <charconv>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr const char* usageText = R"(Usage: %s [COMMAND] [OPTIONS]

Runs the widget host, which keeps the placed widgets up to date, or one of these commands:

  host [--windows] [--once] [--size compact]
                            run the widget host (the default); --once: one round for every
                            placed widget, then exit; --windows: show the widgets in windows
  place --kind KIND --family FAMILY
                            place a widget and print its id
  configure WIDGET [--ENTITY ID]
                            without an entity: list the choices; with one: configure the widget
  list                      list the placed widgets
  remove WIDGET             remove a placed widget
  timeline WIDGET           request one timeline and print its entry and reload date as JSON
  render WIDGET -o FILE.png [--scale N] [--color-scheme light|dark]
         [--rendering-mode full|accented|vibrant] [--size compact]
                            request one timeline and draw its entry to a PNG file
  reload [--kind KIND]      ask the host to reload the timelines of every kind, or of one
  notifications             list the notifications waiting in the inbox
  notifications open ID     open (click) a notification of the inbox
  --help                    show this help

Exit codes: 0 success, 1 failure, 2 bad arguments.
)";

// What follows the command: positional arguments and options with a value, in any order.
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    std::vector<std::string> flags;

    bool has(const std::string& flag) const {
        return std::find(flags.begin(), flags.end(), flag) != flags.end();
    }
    std::optional<std::string> option(const std::string& name) const {
        auto found = options.find(name);
        return found == options.end() ? std::nullopt : std::optional(found->second);
    }
};

// Splits the arguments; `valued` names the options that take a value, `allowed` the flags.
Arguments parse(const std::vector<std::string>& words, const std::vector<std::string>& valued,
                const std::vector<std::string>& allowed, std::size_t positionalCount) {
    Arguments arguments;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto& word = words[i];
        if (word.size() > 1 && word[0] == '-') {
            if (std::find(valued.begin(), valued.end(), word) != valued.end()) {
                if (i + 1 >= words.size())
                    throw UsageError(word + " needs a value");
                if (arguments.options.count(word) != 0)
                    throw UsageError(word + " is given twice");
                arguments.options[word] = words[++i];
            } else if (std::find(allowed.begin(), allowed.end(), word) != allowed.end()) {
                arguments.flags.push_back(word);
            } else {
                throw UsageError("unknown option " + word);
            }
        } else {
            arguments.positional.push_back(word);
        }
    }
    if (arguments.positional.size() > positionalCount)
        throw UsageError("unexpected argument \"" + arguments.positional[positionalCount] + "\"");
    if (arguments.positional.size() < positionalCount)
        throw UsageError("missing widget id");
    return arguments;
}

std::string timeText(Date date) {
    std::time_t seconds = static_cast<std::time_t>(date.timeIntervalSince1970);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

bool isCompact(const Arguments& arguments) {
    auto size = arguments.option("--size");
    if (size && *size != "compact" && *size != "regular")
        throw UsageError("--size must be compact or regular");
    return size == "compact";
}

WidgetHost::Options hostOptions(bool compact) {
    WidgetHost::Options options;
    options.compact = compact;
    options.report = [](const std::string& message) { std::cerr << "warning: " << message << "\n"; };
    return options;
}

// The option that names an entity, from the entity type's name: "Channel" gives "--channel".
std::optional<std::string> entityOption(const WidgetConfiguration& configuration) {
    auto type = configuration.entityType();
    if (!type)
        return std::nullopt;
    std::string name;
    for (unsigned char c : type->name)
        name += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '-';
    return "--" + name;
}

WidgetEntry currentEntryOf(const WidgetTimeline& timeline) {
    if (timeline.entries.empty())
        throw std::runtime_error("the provider gave an empty timeline");
    Date now = Date::now();
    const WidgetEntry* current = &timeline.entries.front();
    for (const auto& entry : timeline.entries)
        if (entry.date <= now && entry.date >= current->date)
            current = &entry;
    return *current;
}

// Tells a running host that the placed widgets changed. A host that is not running reads the
// state when it starts.
void tellHost(const std::string& kind) {
    WidgetCenter::shared().reloadTimelines(kind);
}

int host(const WidgetBundle& bundle, const std::vector<std::string>& words,
         const WidgetHostSupport& support) {
    auto arguments = parse(words, {"--size"}, {"--windows", "--once"}, 0);
    auto hostSettings = hostOptions(isCompact(arguments));
    if (support.becomeHost)
        support.becomeHost();
    std::unique_ptr<WidgetDisplay> display;
    if (arguments.has("--windows")) {
        if (!support.windows)
            throw std::runtime_error("this program cannot open windows");
        display = support.windows();
        if (!display)
            throw std::runtime_error("the windows cannot be opened (is there a display?)");
        auto* shownOn = display.get();
        hostSettings.shown = [shownOn](const PlacedWidget& widget, const View& content,
                                       const RenderOptions& options) {
            shownOn->show(widget.identifier, content, options);
        };
        hostSettings.removed = [shownOn](const std::string& widget) { shownOn->remove(widget); };
    }
    WidgetHost host(bundle, hostSettings);
    WidgetHostProcess::Options options;
    options.once = arguments.has("--once");
    options.display = display.get();
    options.startNotificationPoster = support.startNotificationPoster;
    options.report = [](const std::string& message) { std::cerr << message << "\n"; };
    return WidgetHostProcess::run(host, options);
}

int place(const WidgetBundle& bundle, const std::vector<std::string>& words) {
    auto arguments = parse(words, {"--kind", "--family"}, {}, 0);
    auto kind = arguments.option("--kind");
    auto familyName = arguments.option("--family");
    if (!kind || !familyName)
        throw UsageError("place needs --kind KIND and --family FAMILY");
    auto family = widgetFamilyNamed(*familyName);
    if (!family)
        throw UsageError("unknown family \"" + *familyName + "\"");
    WidgetHost host(bundle, hostOptions(false));
    auto placed = host.place(*kind, *family);
    tellHost(placed.kind);
    std::cout << placed.identifier << "\n";
    return 0;
}

int configure(const WidgetBundle& bundle, const std::vector<std::string>& words) {
    // The entity option is known only once the widget's kind is: read it from the words first.
    std::vector<std::string> valued;
    for (const auto& word : words)
        if (word.size() > 2 && word.rfind("--", 0) == 0)
            valued.push_back(word);
    auto arguments = parse(words, valued, {}, 1);
    WidgetHost host(bundle, hostOptions(false));
    auto widget = host.widget(arguments.positional[0]);
    const auto& configuration = host.configuration(widget.kind);
    auto option = entityOption(configuration);
    if (!option)
        throw std::runtime_error(widget.kind + " widgets have nothing to configure");
    for (const auto& [name, value] : arguments.options)
        if (name != *option)
            throw UsageError("unknown option " + name + " (" + widget.kind + " widgets take " + *option +
                             ")");

    auto chosen = arguments.option(*option);
    if (!chosen) {
        auto choices = configuration.suggestedEntities();
        if (choices.empty())
            std::cout << "There is no " << configuration.entityType()->name << " to choose.\n";
        for (const auto& choice : choices)
            std::cout << choice.identifier << "\t" << choice.displayRepresentation.title << "\n";
        return 0;
    }
    auto entity = configuration.resolveEntity(*chosen);
    if (!entity)
        throw std::runtime_error("\"" + *chosen + "\" is not a " + configuration.entityType()->name);
    host.configure(widget.identifier, entity->identifier);
    tellHost(widget.kind);
    std::cout << "Widget " << widget.identifier << " shows " << entity->displayRepresentation.title << "\n";
    return 0;
}

int list(const WidgetBundle& bundle, const std::vector<std::string>& words) {
    parse(words, {}, {}, 0);
    WidgetHost host(bundle, hostOptions(false));
    auto widgets = host.widgets();
    if (widgets.empty()) {
        std::cout << "No widgets are placed.\n";
        return 0;
    }
    std::cout << "ID\tKIND\tFAMILY\tSHOWS\tNEXT REFRESH\n";
    for (const auto& widget : widgets) {
        std::string shows = "-";
        try {
            if (widget.entityIdentifier) {
                auto entity = host.configuration(widget.kind).resolveEntity(*widget.entityIdentifier);
                shows = entity ? entity->displayRepresentation.title : *widget.entityIdentifier;
            }
        } catch (const WidgetHostError&) {
            shows = "(unknown kind)";
        }
        std::string next = widget.nextRefresh ? timeText(*widget.nextRefresh) : "none planned";
        std::cout << widget.identifier << "\t" << widget.kind << "\t" << description(widget.family) << "\t"
                  << shows << "\t" << next << "\n";
    }
    return 0;
}

int remove(const WidgetBundle& bundle, const std::vector<std::string>& words) {
    auto arguments = parse(words, {}, {}, 1);
    WidgetHost host(bundle, hostOptions(false));
    auto widget = host.widget(arguments.positional[0]);
    host.remove(widget.identifier);
    tellHost(widget.kind);
    return 0;
}

JSON policyJSON(const TimelineReloadPolicy& policy) {
    switch (policy.kind()) {
    case TimelineReloadPolicy::Kind::atEnd:
        return "atEnd";
    case TimelineReloadPolicy::Kind::after:
        return "after";
    case TimelineReloadPolicy::Kind::never:
        return "never";
    }
    return nullptr;
}

int timeline(const WidgetBundle& bundle, const std::vector<std::string>& words) {
    auto arguments = parse(words, {}, {}, 1);
    WidgetHost host(bundle, hostOptions(false));
    auto widget = host.widget(arguments.positional[0]);
    auto timeline = host.requestTimeline(widget);
    const auto& configuration = host.configuration(widget.kind);
    JSON reloadDate = nullptr;
    if (timeline.policy.kind() == TimelineReloadPolicy::Kind::after)
        reloadDate = timeText(timeline.policy.date());
    else if (timeline.policy.kind() == TimelineReloadPolicy::Kind::atEnd && !timeline.entries.empty())
        reloadDate = timeText(timeline.entries.back().date);
    JSON output = {{"widget", widget.identifier},
                   {"kind", widget.kind},
                   {"entry", configuration.describe(currentEntryOf(timeline))},
                   {"reloadPolicy", policyJSON(timeline.policy)},
                   {"reloadDate", reloadDate}};
    std::cout << output.dump(2) << "\n";
    return 0;
}

int render(const WidgetBundle& bundle, const std::vector<std::string>& words) {
    auto arguments = parse(words, {"-o", "--scale", "--color-scheme", "--rendering-mode", "--size"}, {}, 1);
    auto file = arguments.option("-o");
    if (!file)
        throw UsageError("render needs -o FILE.png");
    double scale = 2;
    if (auto text = arguments.option("--scale")) {
        auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), scale);
        if (error != std::errc() || end != text->data() + text->size() || !(scale > 0 && scale <= 8))
            throw UsageError("--scale must be a number above 0 and at most 8");
    }
    auto options = hostOptions(isCompact(arguments));
    options.scale = scale;
    WidgetHost host(bundle, options);
    auto widget = host.widget(arguments.positional[0]);
    if (auto scheme = arguments.option("--color-scheme")) {
        if (*scheme != "light" && *scheme != "dark")
            throw UsageError("--color-scheme must be light or dark");
        widget.colorScheme = *scheme == "dark" ? ColorScheme::dark : ColorScheme::light;
    }
    if (auto mode = arguments.option("--rendering-mode")) {
        static const std::map<std::string, WidgetRenderingMode> modes = {
            {"full", WidgetRenderingMode::fullColor},
            {"accented", WidgetRenderingMode::accented},
            {"vibrant", WidgetRenderingMode::vibrant}};
        auto found = modes.find(*mode);
        if (found == modes.end())
            throw UsageError("--rendering-mode must be full, accented or vibrant");
        widget.renderingMode = found->second;
    }
    auto entry = currentEntryOf(host.requestTimeline(widget));
    host.renderEntry(widget, entry, host.renderOptions(widget), *file);
    return 0;
}

int reload(const WidgetBundle& bundle, const std::vector<std::string>& words) {
    auto arguments = parse(words, {"--kind"}, {}, 0);
    bool kept;
    if (auto kind = arguments.option("--kind")) {
        WidgetHost host(bundle, hostOptions(false));
        host.configuration(*kind); // an unknown kind is refused
        kept = WidgetCenter::shared().reloadTimelines(*kind);
    } else {
        kept = WidgetCenter::shared().reloadAllTimelines();
    }
    if (!kept)
        throw std::runtime_error("the reload request could not be kept");
    return 0;
}

int notifications(const std::vector<std::string>& words) {
    NotificationInbox inbox;
    if (words.empty()) {
        auto delivered = inbox.deliveredNotifications();
        if (delivered.empty())
            std::cout << "No notifications are waiting.\n";
        for (const auto& item : delivered) {
            const auto& request = item.notification.request;
            std::cout << request.identifier << "\t" << item.applicationIdentifier << "\t"
                      << timeText(item.notification.date) << "\t" << request.content.title << "\t"
                      << request.content.body << "\n";
        }
        return 0;
    }
    if (words[0] != "open")
        throw UsageError("unknown notifications command \"" + words[0] + "\"");
    if (words.size() != 2)
        throw UsageError(words.size() < 2 ? "notifications open needs an ID"
                                          : "unexpected argument \"" + words[2] + "\"");
    auto route = inbox.open(words[1]);
    std::cout << (route == NotificationResponseDispatcher::Route::woken
                      ? "The app took the notification.\n"
                      : "The app was started with the notification.\n");
    return 0;
}

int dispatch(const WidgetBundle& bundle, const std::string& command, const std::vector<std::string>& words,
             const WidgetHostSupport& support) {
    if (command == "host")
        return host(bundle, words, support);
    if (command == "place")
        return place(bundle, words);
    if (command == "configure")
        return configure(bundle, words);
    if (command == "list")
        return list(bundle, words);
    if (command == "remove")
        return remove(bundle, words);
    if (command == "timeline")
        return timeline(bundle, words);
    if (command == "render")
        return render(bundle, words);
    if (command == "reload")
        return reload(bundle, words);
    if (command == "notifications")
        return notifications(words);
    throw UsageError("unknown command \"" + command + "\"");
}

} // namespace

int widgetBundleMain(const WidgetBundle& bundle, int argc, char** argv, WidgetHostSupport support) {
    std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "widgets";
    std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
    if (!words.empty() && (words[0] == "--help" || words[0] == "-h" || words[0] == "help")) {
        std::printf(usageText, program.c_str());
        return 0;
    }
    std::string command = "host";
    if (!words.empty() && words[0].rfind("-", 0) != 0) {
        command = words[0];
        words.erase(words.begin());
    }
    return runCommandLine(program, [&] { return dispatch(bundle, command, words, support); });
}

} // namespace platform
