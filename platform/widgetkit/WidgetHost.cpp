#include "WidgetHost.h"

#include "AtomicFile.h"
#include "WidgetEnvironment.h"
#include "WidgetPresentation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/TaskPool.h"
#include "platform/foundation/URLOpener.h"
#include "platform/notifications/NotificationApplication.h"
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <latch>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform {

namespace {

std::string joined(const std::vector<WidgetFamily>& families) {
    std::string text;
    for (auto family : families)
        text += (text.empty() ? "" : ", ") + description(family);
    return text;
}

// The schemes a bundle's information list declares as its own.
void addDeclaredSchemes(const JSON& info, std::vector<std::string>& schemes) {
    if (!info.is_object() || !info.contains("CFBundleURLTypes") || !info["CFBundleURLTypes"].is_array())
        return;
    for (const auto& type : info["CFBundleURLTypes"]) {
        if (!type.is_object() || !type.contains("CFBundleURLSchemes") ||
            !type["CFBundleURLSchemes"].is_array())
            continue;
        for (const auto& scheme : type["CFBundleURLSchemes"])
            if (scheme.is_string())
                schemes.push_back(scheme.get<std::string>());
    }
}

} // namespace

WidgetHost::WidgetHost(const WidgetBundle& bundle) : WidgetHost(bundle, Options{}) {}

WidgetHost::WidgetHost(const WidgetBundle& bundle, Options options)
    : options_(std::move(options)), state_([this](const std::string& message) { report(message); }) {
    for (const auto& widget : bundle.body())
        configurations_.push_back(widget->body());
}

WidgetHost::~WidgetHost() {
    waitForActions();
}

void WidgetHost::report(const std::string& message) const {
    if (options_.report)
        options_.report(message);
}

const WidgetConfiguration& WidgetHost::configuration(const std::string& kind) const {
    for (const auto& configuration : configurations_)
        if (configuration.kind() == kind)
            return configuration;
    std::string kinds;
    for (const auto& configuration : configurations_)
        kinds += (kinds.empty() ? "" : ", ") + configuration.kind();
    throw WidgetHostError("there is no widget kind \"" + kind + "\" (kinds: " + kinds + ")");
}

PlacedWidget WidgetHost::place(const std::string& kind, WidgetFamily family) {
    const auto& configuration = this->configuration(kind);
    if (!configuration.supports(family))
        throw WidgetHostError(kind + " widgets cannot be placed as " + description(family) +
                              " (supported: " + joined(configuration.supportedFamilies()) + ")");
    PlacedWidget placed;
    state_.update([&](WidgetStateFile::State& state) {
        placed.identifier = std::to_string(state.nextNumber++);
        placed.kind = kind;
        placed.family = family;
        placed.renderingMode = WidgetPresentation::forFamily(family).renderingMode;
        state.widgets.push_back(placed);
    });
    return placed;
}

PlacedWidget WidgetHost::configure(const std::string& identifier,
                                   std::optional<std::string> entityIdentifier) {
    std::optional<PlacedWidget> configured;
    state_.update([&](WidgetStateFile::State& state) {
        for (auto& widget : state.widgets)
            if (widget.identifier == identifier) {
                widget.entityIdentifier = entityIdentifier;
                configured = widget;
            }
    });
    if (!configured)
        throw WidgetHostError("there is no widget " + identifier);
    return *configured;
}

void WidgetHost::remove(const std::string& identifier) {
    bool found = false;
    state_.update([&](WidgetStateFile::State& state) {
        auto kept =
            std::remove_if(state.widgets.begin(), state.widgets.end(),
                           [&](const PlacedWidget& widget) { return widget.identifier == identifier; });
        found = kept != state.widgets.end();
        state.widgets.erase(kept, state.widgets.end());
    });
    if (!found)
        throw WidgetHostError("there is no widget " + identifier);
    std::error_code ignored;
    std::filesystem::remove(imagePath(identifier), ignored);
}

std::vector<PlacedWidget> WidgetHost::widgets() const {
    return state_.read().widgets;
}

PlacedWidget WidgetHost::widget(const std::string& identifier) const {
    for (const auto& widget : widgets())
        if (widget.identifier == identifier)
            return widget;
    throw WidgetHostError("there is no widget " + identifier);
}

TimelineProviderContext WidgetHost::context(const PlacedWidget& widget) const {
    return {widget.family, false, WidgetPresentation::size(widget.family, options_.compact)};
}

WidgetTimeline WidgetHost::requestTimeline(const PlacedWidget& widget) const {
    return configuration(widget.kind).timeline(widget.entityIdentifier, context(widget));
}

RenderOptions WidgetHost::renderOptions(const PlacedWidget& widget) const {
    auto presentation = WidgetPresentation::forFamily(widget.family);
    presentation.renderingMode = widget.renderingMode;
    presentation.compact = options_.compact;
    auto options = presentation.renderOptions(widget.colorScheme, options_.scale);
    options.label = widget.kind + "-" + widget.identifier;
    return options;
}

void WidgetHost::renderEntry(const PlacedWidget& widget, const WidgetEntry& entry, RenderOptions options,
                             const std::filesystem::path& file) const {
    auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (!std::filesystem::is_directory(folder))
        throw std::runtime_error("cannot write " + file.string() + ": there is no folder " + folder.string());
    auto view = configuration(widget.kind).content(entry);
    auto temporary = temporaryPathBeside(file);
    try {
        HeadlessHost().renderPNG(view, options, temporary);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
    commitTemporaryFile(temporary, file);
}

void WidgetHost::refreshState() {
    placed_ = state_.read().widgets;
    for (auto it = live_.begin(); it != live_.end();) {
        bool kept = std::any_of(placed_.begin(), placed_.end(),
                                [&](const PlacedWidget& widget) { return widget.identifier == it->first; });
        if (kept) {
            ++it;
            continue;
        }
        if (options_.removed)
            options_.removed(it->first);
        it = live_.erase(it);
    }
    for (const auto& widget : placed_)
        live_.try_emplace(widget.identifier);
}

void WidgetHost::apply(const std::vector<WidgetReloadRequest>& requests) {
    for (const auto& widget : placed_)
        for (const auto& request : requests)
            if (request.isAll() || *request.kind == widget.kind)
                live_[widget.identifier].due = true;
}

void WidgetHost::runRound(bool everyWidget) {
    Date now = Date::now();
    struct Request {
        PlacedWidget widget;
        std::optional<WidgetTimeline> timeline;
        std::string failure;
    };
    std::vector<Request> requests;
    for (const auto& widget : placed_) {
        auto& live = live_[widget.identifier];
        if (everyWidget || live.due || (live.nextRequest && *live.nextRequest <= now))
            requests.push_back({widget, std::nullopt, {}});
    }

    // Every provider call of the round runs at the same time; the round goes on once all answered.
    std::latch answered(static_cast<std::ptrdiff_t>(requests.size()));
    for (auto& request : requests) {
        TaskPool::shared().submit([this, &request, &answered] {
            try {
                request.timeline = requestTimeline(request.widget);
            } catch (const std::exception& error) {
                request.failure = error.what();
            } catch (...) {
                request.failure = "unknown error";
            }
            answered.count_down();
        });
    }
    answered.wait();

    now = Date::now();
    for (auto& request : requests) {
        auto& live = live_[request.widget.identifier];
        live.due = false;
        live.requested = true;
        if (!request.timeline) {
            report("the timeline of widget " + request.widget.identifier + " (" + request.widget.kind +
                   ") failed: " + request.failure);
            live.nextRequest = now.addingTimeInterval(retryInterval);
            continue;
        }
        auto& timeline = *request.timeline;
        std::stable_sort(timeline.entries.begin(), timeline.entries.end(),
                         [](const WidgetEntry& a, const WidgetEntry& b) { return a.date < b.date; });
        Date earliest = now.addingTimeInterval(minimumReloadInterval);
        switch (timeline.policy.kind()) {
        case TimelineReloadPolicy::Kind::after:
            live.nextRequest = std::max(timeline.policy.date(), earliest);
            break;
        case TimelineReloadPolicy::Kind::atEnd:
            live.nextRequest =
                timeline.entries.empty() ? earliest : std::max(timeline.entries.back().date, earliest);
            break;
        case TimelineReloadPolicy::Kind::never:
            live.nextRequest = std::nullopt;
            break;
        }
        // An empty timeline leaves what the widget shows as it is.
        if (!timeline.entries.empty()) {
            live.entries = std::move(timeline.entries);
            live.shownEntry.reset();
        }
    }

    for (const auto& widget : placed_)
        show(widget, live_[widget.identifier]);
    storePlannedRefreshes();
}

std::optional<std::size_t> WidgetHost::entryIndex(const Live& live, Date now) const {
    if (live.entries.empty())
        return std::nullopt;
    std::size_t index = 0;
    for (std::size_t i = 0; i < live.entries.size(); ++i)
        if (live.entries[i].date <= now)
            index = i;
    return index;
}

void WidgetHost::show(const PlacedWidget& widget, Live& live) {
    auto index = entryIndex(live, Date::now());
    if (!index || index == live.shownEntry)
        return;
    try {
        auto options = renderOptions(widget);
        renderEntry(widget, live.entries[*index], options, imagePath(widget.identifier));
        live.shownEntry = index;
        if (options_.shown)
            options_.shown(widget, configuration(widget.kind).content(live.entries[*index]), options);
    } catch (const std::exception& error) {
        report("widget " + widget.identifier + " could not be drawn: " + error.what());
    }
}

void WidgetHost::storePlannedRefreshes() {
    try {
        state_.update([&](WidgetStateFile::State& state) {
            for (auto& widget : state.widgets) {
                auto live = live_.find(widget.identifier);
                if (live != live_.end() && live->second.requested)
                    widget.nextRefresh = live->second.nextRequest;
            }
        });
    } catch (const std::exception& error) {
        report(std::string("the planned refreshes could not be stored: ") + error.what());
    }
}

std::optional<Date> WidgetHost::nextDeadline() const {
    std::optional<Date> next;
    auto earlier = [&](Date date) {
        if (!next || date < *next)
            next = date;
    };
    Date now = Date::now();
    for (const auto& [identifier, live] : live_) {
        if (live.due)
            earlier(now);
        if (live.nextRequest)
            earlier(*live.nextRequest);
        for (const auto& entry : live.entries)
            if (entry.date > now) {
                earlier(entry.date);
                break;
            }
    }
    return next;
}

std::optional<WidgetEntry> WidgetHost::currentEntry(const std::string& identifier) const {
    auto live = live_.find(identifier);
    if (live == live_.end())
        return std::nullopt;
    auto index = entryIndex(live->second, Date::now());
    if (!index)
        return std::nullopt;
    return live->second.entries[*index];
}

WidgetClick WidgetHost::click(const std::string& identifier, CGPoint point) {
    auto placed = std::find_if(placed_.begin(), placed_.end(),
                               [&](const PlacedWidget& widget) { return widget.identifier == identifier; });
    auto entry = currentEntry(identifier);
    if (placed == placed_.end() || !entry)
        return WidgetClick::failed;
    auto tree = HeadlessHost().inspect(configuration(placed->kind).content(*entry), renderOptions(*placed));

    if (const auto* button = tree.buttonAt(point);
        button && button->buttonAction && button->buttonAction->perform) {
        // An intent may block (it may reach the network), so it runs beside the host.
        auto action = button->buttonAction;
        {
            std::lock_guard lock(actionsMutex_);
            ++runningActions_;
        }
        TaskPool::shared().submit([this, action] {
            try {
                action->perform();
            } catch (...) {
                // Intents do not throw; one that does must not take the host down.
            }
            std::lock_guard lock(actionsMutex_);
            --runningActions_;
            actionsFinished_.notify_all();
        });
        return WidgetClick::performedIntent;
    }
    if (auto url = widgetURL(tree)) {
        if (URLOpener(ownSchemes()).open(*url))
            return WidgetClick::openedURL;
        report("the link " + url->absoluteString() + " of widget " + identifier + " could not be opened");
        return WidgetClick::failed;
    }
    return startApplication() ? WidgetClick::startedApplication : WidgetClick::failed;
}

void WidgetHost::waitForActions() {
    std::unique_lock lock(actionsMutex_);
    actionsFinished_.wait(lock, [this] { return runningActions_ == 0; });
}

std::vector<std::string> WidgetHost::ownSchemes() const {
    std::vector<std::string> schemes;
    addDeclaredSchemes(Bundle::main()->infoDictionary(), schemes);
    auto executable = options_.applicationExecutable ? options_.applicationExecutable
                                                     : NotificationApplication::current().executable();
    if (executable)
        if (auto folder = Bundle::folderForExecutable(*executable))
            addDeclaredSchemes(Bundle(*folder).infoDictionary(), schemes);
    return schemes;
}

bool WidgetHost::startApplication() const {
    auto executable = options_.applicationExecutable ? options_.applicationExecutable
                                                     : NotificationApplication::current().executable();
    if (!executable) {
        report("there is no app to start");
        return false;
    }
    std::string path = executable->string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        report("the app " + path + " could not be started: " + std::strerror(error));
        return false;
    }
    // The app lives on by itself; its exit status is collected so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::filesystem::path WidgetHost::imageFolder() {
    auto folder = FileLocations::hostStateDirectory() / "widgets";
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path WidgetHost::imagePath(const std::string& identifier) {
    return imageFolder() / (identifier + ".png");
}

} // namespace platform
