#pragma once

#include "AnalyticsEvent.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace platform {

// The recorder's persistent queue: one SQLite database, oldest event first. An event is on disk
// once append returns (a process killed after that keeps it). The queue holds at most its
// capacity; appending beyond it drops the oldest events. Several processes may use one queue.
// A damaged database is kept aside under a name with the time, reported on standard error, and
// replaced by a fresh queue, so recording goes on.
class EventQueue {
public:
    struct Entry {
        std::int64_t sequence;
        AnalyticsEvent event;
    };

    // Null when the database cannot be opened.
    static std::unique_ptr<EventQueue> open(const std::filesystem::path& database, std::size_t capacity);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    const std::filesystem::path& path() const { return path_; }

    bool append(const AnalyticsEvent& event);
    // Up to limit of the oldest events. Rows that no longer decode are removed on the way.
    std::vector<Entry> oldest(std::size_t limit);
    bool removeThrough(std::int64_t sequence);
    std::vector<AnalyticsEvent> all();
    std::size_t count();
    // True only the first time a marker is set in this database.
    bool setMarkerOnce(const std::string& marker);
    // The install's id for the server, made the first time it is asked for and kept with the
    // queue; empty when the database cannot be written.
    std::string distinctId();

private:
    using Identity = std::pair<unsigned long, unsigned long>;

    EventQueue(std::filesystem::path path, std::size_t capacity)
        : path_(std::move(path)), capacity_(capacity) {}
    bool openDatabase();
    int connect();
    void close();
    void startAfresh(int code, Identity damaged);
    // Runs one step on the current file; a damaged file is kept aside and the step run again on a
    // fresh one.
    template <class Step> int run(Step step);
    int execute(const char* sql);

    std::filesystem::path path_;
    std::size_t capacity_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    Identity identity_{0, 0};
};

} // namespace platform
