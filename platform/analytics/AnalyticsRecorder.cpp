#include "AnalyticsRecorder.h"

#include "EventQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/TaskPool.h"
#include "platform/foundation/UUID.h"

#include <mutex>

namespace platform {

struct AnalyticsRecorder::State : std::enable_shared_from_this<State> {
    std::optional<std::filesystem::path> database;
    std::shared_ptr<AnalyticsSender> sender;

    mutable std::mutex mutex;
    std::optional<Configuration> configuration;
    std::string handOverGroup;
    std::shared_ptr<EventQueue> queue;
    std::shared_ptr<EventQueue> sharedQueue;
    // One flush at a time, so that no batch goes out twice.
    std::mutex flushMutex;

    // The queue at the recorder's place, opened on first use and again when the place moved (the
    // main instance follows the running deliverable and its home).
    std::shared_ptr<EventQueue> currentQueue() {
        std::string group;
        {
            std::lock_guard lock(mutex);
            group = handOverGroup;
        }
        auto path = !group.empty() ? sharedQueuePath(group) : database ? *database : defaultDatabasePath();
        return opened(queue, path);
    }

    std::shared_ptr<EventQueue> opened(std::shared_ptr<EventQueue>& slot, const std::filesystem::path& path) {
        std::lock_guard lock(mutex);
        if (!slot || slot->path() != path)
            slot = EventQueue::open(path, maximumQueuedEvents);
        return slot;
    }

    // Sends the queue batch by batch; a batch leaves the queue only once the server took it.
    bool sendAll(EventQueue& from, const Configuration& configuration, const std::string& distinctId) {
        for (;;) {
            auto entries = from.oldest(batchSize);
            if (entries.empty())
                return true;
            JSON events = JSON::array();
            for (const auto& entry : entries)
                events.push_back(entry.event.trackJSON(configuration.token, distinctId));
            if (!sender->send(configuration.serverURL, encodeJSON(events)))
                return false;
            from.removeThrough(entries.back().sequence);
        }
    }

    std::optional<Configuration> currentConfiguration() const {
        std::lock_guard lock(mutex);
        return configuration;
    }

    bool flush() {
        std::lock_guard flushing(flushMutex);
        auto queue = currentQueue();
        if (!queue)
            return false;
        auto configuration = currentConfiguration();
        if (!configuration || configuration->token.empty() || configuration->serverURL.empty())
            return queue->count() == 0;
        // The extension's events belong to the same install, so they go out under the same id.
        auto distinctId =
            !configuration->distinctId.empty() ? configuration->distinctId : queue->distinctId();
        if (distinctId.empty() || !sendAll(*queue, *configuration, distinctId))
            return false;
        if (configuration->takeInFrom.empty())
            return true;
        auto handedOver = opened(sharedQueue, sharedQueuePath(configuration->takeInFrom));
        return handedOver && sendAll(*handedOver, *configuration, distinctId);
    }

    void flushInBackground() {
        TaskPool::shared().submit([self = shared_from_this()] { self->flush(); });
    }

    // The timer runs on the main queue so that it follows the shared clock; the sending itself
    // happens on a background thread.
    void scheduleFlush(double interval) {
        MainQueue::main().asyncAfter(interval, [weak = weak_from_this(), interval] {
            if (auto self = weak.lock()) {
                self->flushInBackground();
                self->scheduleFlush(interval);
            }
        });
    }
};

AnalyticsRecorder& AnalyticsRecorder::mainInstance() {
    // Never destroyed: background flushes and other statics may still use it while the process exits.
    static auto* recorder = new AnalyticsRecorder();
    return *recorder;
}

bool AnalyticsRecorder::initialize(const Configuration& configuration) {
    return mainInstance().setUp(configuration);
}

AnalyticsRecorder::AnalyticsRecorder(std::optional<std::filesystem::path> database,
                                     std::shared_ptr<AnalyticsSender> sender)
    : state_(std::make_shared<State>()) {
    state_->database = std::move(database);
    state_->sender = sender ? std::move(sender) : std::make_shared<HTTPAnalyticsSender>();
}

AnalyticsRecorder::~AnalyticsRecorder() = default;

std::filesystem::path AnalyticsRecorder::defaultDatabasePath() {
    return FileLocations::applicationSupportDirectory() / "Analytics" / "events.sqlite";
}

bool AnalyticsRecorder::setUp(const Configuration& configuration) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->configuration)
            return false;
        state_->configuration = configuration;
    }
    if (configuration.trackAutomaticEvents) {
        auto queue = state_->currentQueue();
        if (queue && queue->setMarkerOnce("first_open"))
            track("$first_open");
        track("$app_open");
    }
    // Events left from earlier runs, and those recorded before set-up, go out now.
    state_->flushInBackground();
    if (configuration.flushInterval > 0)
        state_->scheduleFlush(configuration.flushInterval);
    return true;
}

bool AnalyticsRecorder::setUpHandOver(const std::string& appGroup) {
    std::lock_guard lock(state_->mutex);
    if (state_->configuration)
        return false;
    Configuration handingOver;
    handingOver.trackAutomaticEvents = false;
    handingOver.flushInterval = 0;
    state_->configuration = handingOver;
    state_->handOverGroup = appGroup;
    return true;
}

std::filesystem::path AnalyticsRecorder::sharedQueuePath(const std::string& appGroup) {
    return FileLocations::appGroupContainer(appGroup) / "Analytics" / "shared-events.sqlite";
}

bool AnalyticsRecorder::isSetUp() const {
    return state_->currentConfiguration().has_value();
}

void AnalyticsRecorder::track(const std::string& event, AnalyticsProperties properties) {
    if (auto queue = state_->currentQueue())
        queue->append({event, std::move(properties), Date::now(), UUID().uuidString()});
}

bool AnalyticsRecorder::flushNow() {
    return state_->flush();
}

std::vector<AnalyticsEvent> AnalyticsRecorder::queuedEvents() const {
    auto queue = state_->currentQueue();
    return queue ? queue->all() : std::vector<AnalyticsEvent>{};
}

std::size_t AnalyticsRecorder::queuedCount() const {
    auto queue = state_->currentQueue();
    return queue ? queue->count() : 0;
}

} // namespace platform
