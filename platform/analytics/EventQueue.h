#pragma once

#include "AnalyticsEvent.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace platform {

// The recorder's persistent queue: one SQLite database, oldest event first. An event is on disk
// once append returns (a process killed after that keeps it). The queue holds at most its
// capacity; appending beyond it drops the oldest events.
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

private:
    EventQueue(std::filesystem::path path, std::size_t capacity)
        : path_(std::move(path)), capacity_(capacity) {}
    bool openDatabase();
    bool execute(const char* sql);

    std::filesystem::path path_;
    std::size_t capacity_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

} // namespace platform
