#pragma once

#include "PlacedWidget.h"
#include "Widget.h"
#include "WidgetCenter.h"
#include "WidgetStateFile.h"
#include "platform/ui/host/HeadlessHost.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// A request the host cannot carry out: an unknown kind or widget, an unsupported family.
class WidgetHostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a click on a widget did.
enum class WidgetClick { performedIntent, openedURL, startedApplication, failed };

// The stand-in home screen's widgets: placed widgets kept in the host state, timelines requested
// from each kind's provider (several widgets at once, on the pool), the current entry of each
// rendered to a PNG in the host state, the next request planned from the reload policy on the
// shared clock, and clicks handled as the phone does.
class WidgetHost {
public:
    struct Options {
        double scale = 2;     // pixels per point of the PNGs
        bool compact = false; // a smaller phone's widget sizes
        // Told about trouble the host survives (a damaged state, a failing provider).
        std::function<void(const std::string& message)> report = {};
        // Started by a click on a widget without a link; none: the containing app's executable.
        std::optional<std::filesystem::path> applicationExecutable = {};
        // Called on the host's thread whenever a widget shows another entry.
        std::function<void(const PlacedWidget& widget, const View& content, const RenderOptions& options)>
            shown = {};
        // Called on the host's thread when a widget is gone from the state.
        std::function<void(const std::string& identifier)> removed = {};
    };

    // A request is planned at least this long after the previous one, so that a provider asking
    // for the past cannot keep the host busy.
    static constexpr double minimumReloadInterval = 60;
    // After a provider failed.
    static constexpr double retryInterval = 300;

    explicit WidgetHost(const WidgetBundle& bundle);
    WidgetHost(const WidgetBundle& bundle, Options options);
    ~WidgetHost();
    WidgetHost(const WidgetHost&) = delete;
    WidgetHost& operator=(const WidgetHost&) = delete;

    const std::vector<WidgetConfiguration>& configurations() const { return configurations_; }
    // Throws WidgetHostError.
    const WidgetConfiguration& configuration(const std::string& kind) const;

    // The placed widgets, changed from any process; a running host sees changes when it wakes.
    // Throw WidgetHostError for an unknown kind, widget or family, std::runtime_error when the
    // state cannot be stored.
    PlacedWidget place(const std::string& kind, WidgetFamily family);
    PlacedWidget configure(const std::string& identifier, std::optional<std::string> entityIdentifier);
    void remove(const std::string& identifier);
    std::vector<PlacedWidget> widgets() const;
    PlacedWidget widget(const std::string& identifier) const;

    // One request for a widget, as its host would make it; changes nothing.
    TimelineProviderContext context(const PlacedWidget& widget) const;
    WidgetTimeline requestTimeline(const PlacedWidget& widget) const;
    RenderOptions renderOptions(const PlacedWidget& widget) const;
    // Draws an entry of the widget to a PNG file, which is replaced whole. Throws std::runtime_error.
    void renderEntry(const PlacedWidget& widget, const WidgetEntry& entry, RenderOptions options,
                     const std::filesystem::path& file) const;

    // The running host's work. Picks up the placed widgets again from the state.
    void refreshState();
    // Makes the widgets of the requested kinds due at once.
    void apply(const std::vector<WidgetReloadRequest>& requests);
    // Requests a timeline for every due widget (every widget when asked), concurrently; then
    // renders every widget whose entry changed, and stores the planned refreshes.
    void runRound(bool everyWidget = false);
    // When something is due next: a planned request or the next entry of a timeline.
    std::optional<Date> nextDeadline() const;
    // The entry a widget shows now; none before its first timeline.
    std::optional<WidgetEntry> currentEntry(const std::string& identifier) const;

    // A click at a point of the widget (points, from its top left): a button performs its action
    // on a pool task; elsewhere the widget's link opens; without a link the app starts.
    WidgetClick click(const std::string& identifier, CGPoint point);
    // Waits until every action started by a click has finished.
    void waitForActions();

    // Where the widgets' pictures are kept.
    static std::filesystem::path imageFolder();
    static std::filesystem::path imagePath(const std::string& identifier);

private:
    struct Live {
        std::vector<WidgetEntry> entries;
        std::optional<Date> nextRequest;
        std::optional<std::size_t> shownEntry;
        bool due = true;
        bool requested = false;
    };

    void report(const std::string& message) const;
    std::optional<std::size_t> entryIndex(const Live& live, Date now) const;
    void show(const PlacedWidget& widget, Live& live);
    void storePlannedRefreshes();
    std::vector<std::string> ownSchemes() const;
    bool startApplication() const;

    std::vector<WidgetConfiguration> configurations_;
    Options options_;
    WidgetStateFile state_;
    std::vector<PlacedWidget> placed_;
    std::map<std::string, Live> live_;

    std::mutex actionsMutex_;
    std::condition_variable actionsFinished_;
    int runningActions_ = 0;
};

} // namespace platform
