#pragma once

#include "AnalyticsEvent.h"
#include "AnalyticsSender.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Records usage events and sends them, in batches, to an analytics server.
//
// Every event goes into a persistent queue before track returns, so none is lost when the process
// dies. Until the recorder is set up with a project token, events only wait in the queue; once it
// is, they are sent at set-up and then every flush interval (by the shared clock, through the main
// queue's timer), and a batch the server did not take stays queued for the next flush.
//
// A deliverable without the token hands its events over through a queue in the app group
// (setUpHandOver); the recorder with the token sends them at its flushes and removes each batch
// from that queue only once the server took it, so a process killed on either side loses none
// (a batch sent just before a kill may go out twice, under the same insert IDs).
class AnalyticsRecorder {
public:
    struct Configuration {
        std::string token;
        bool trackAutomaticEvents = true;
        // Seconds between flushes; 0 leaves flushing to flushNow.
        double flushInterval = 60;
        // The track endpoint batches go to; empty keeps every event queued.
        std::string serverURL;
        // An app group whose shared queue (filled by a deliverable that hands its events over) is
        // also sent, with this token, at every flush; empty for none.
        std::string takeInFrom;
        // Who the events are from; empty for an id made once per install and kept in the queue.
        std::string distinctId;
    };

    static constexpr std::size_t maximumQueuedEvents = 10'000;
    static constexpr std::size_t batchSize = 50;

    // The process's recorder; its queue is in the running deliverable's own folder.
    static AnalyticsRecorder& mainInstance();
    // Sets the main instance up; only the first call in a process counts.
    static bool initialize(const Configuration& configuration);

    // A recorder with its queue in the given database (by default, the main instance's place,
    // looked up afresh on every use) and the given sender (by default, HTTP).
    explicit AnalyticsRecorder(std::optional<std::filesystem::path> database = std::nullopt,
                               std::shared_ptr<AnalyticsSender> sender = nullptr);
    ~AnalyticsRecorder();
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    // Only the first call counts; false for later ones.
    bool setUp(const Configuration& configuration);
    // Sets the recorder up to hand its events over instead: every event goes into the app group's
    // shared queue, where the recorder set up with the token and `takeInFrom` that group picks it
    // up; this one sends nothing. Counts as the first set-up like setUp.
    bool setUpHandOver(const std::string& appGroup);
    bool isSetUp() const;

    void track(const std::string& event, AnalyticsProperties properties = {});

    // Sends queued events now, batch by batch, until the queue is empty or a batch fails.
    // True when everything queued was sent. Nothing is sent before set-up or without a server.
    bool flushNow();

    // What waits in the queue, oldest first (for tests and inspection).
    std::vector<AnalyticsEvent> queuedEvents() const;
    std::size_t queuedCount() const;

    // The queue of the running deliverable: <application support>/Analytics/events.sqlite.
    static std::filesystem::path defaultDatabasePath();
    // The queue events are handed over in: <app group container>/Analytics/shared-events.sqlite.
    static std::filesystem::path sharedQueuePath(const std::string& appGroup);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace platform
