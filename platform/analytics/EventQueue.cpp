#include "EventQueue.h"

#include "platform/foundation/SQLiteStatement.h"

#include <sqlite3.h>

namespace platform {

namespace {

std::string columnText(sqlite3_stmt* statement, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

} // namespace

std::unique_ptr<EventQueue> EventQueue::open(const std::filesystem::path& database, std::size_t capacity) {
    std::unique_ptr<EventQueue> queue(new EventQueue(database, capacity));
    if (!queue->openDatabase())
        return nullptr;
    return queue;
}

EventQueue::~EventQueue() {
    if (db_)
        sqlite3_close_v2(db_);
}

bool EventQueue::execute(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool EventQueue::openDatabase() {
    std::error_code error;
    std::filesystem::create_directories(path_.parent_path(), error);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_, 5000);
    // In WAL mode a committed event is in the operating system's hands once the commit returns, so a
    // killed process keeps it without an fsync on every event; only a power cut can lose the last few.
    return execute("PRAGMA journal_mode=WAL") && execute("PRAGMA synchronous=NORMAL") &&
           execute("CREATE TABLE IF NOT EXISTS events (sequence INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT "
                   "NOT NULL)") &&
           execute("CREATE TABLE IF NOT EXISTS markers (name TEXT PRIMARY KEY NOT NULL)");
}

bool EventQueue::append(const AnalyticsEvent& event) {
    std::string body = encodeJSON(event.json());
    std::lock_guard lock(mutex_);
    if (!execute("BEGIN IMMEDIATE"))
        return false;
    bool done = false;
    {
        SQLiteStatement insert(db_, "INSERT INTO events (body) VALUES (?1)");
        SQLiteStatement trim(db_,
                             "DELETE FROM events WHERE sequence <= (SELECT MAX(sequence) FROM events) - ?1");
        if (insert && trim) {
            sqlite3_bind_text(insert.get(), 1, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(trim.get(), 1, static_cast<sqlite3_int64>(capacity_));
            done = sqlite3_step(insert.get()) == SQLITE_DONE && sqlite3_step(trim.get()) == SQLITE_DONE;
        }
    }
    if (done && execute("COMMIT"))
        return true;
    execute("ROLLBACK");
    return false;
}

std::vector<EventQueue::Entry> EventQueue::oldest(std::size_t limit) {
    std::lock_guard lock(mutex_);
    std::vector<Entry> entries;
    std::vector<std::int64_t> unreadable;
    {
        SQLiteStatement select(db_, "SELECT sequence, body FROM events ORDER BY sequence LIMIT ?1");
        if (!select)
            return entries;
        sqlite3_bind_int64(select.get(), 1, static_cast<sqlite3_int64>(limit));
        while (sqlite3_step(select.get()) == SQLITE_ROW) {
            std::int64_t sequence = sqlite3_column_int64(select.get(), 0);
            std::optional<AnalyticsEvent> event;
            try {
                event = AnalyticsEvent::fromJSON(parseJSON(columnText(select.get(), 1)));
            } catch (const DecodingError&) {
            }
            if (event)
                entries.push_back({sequence, std::move(*event)});
            else
                unreadable.push_back(sequence);
        }
    }
    for (auto sequence : unreadable) {
        SQLiteStatement remove(db_, "DELETE FROM events WHERE sequence = ?1");
        if (remove) {
            sqlite3_bind_int64(remove.get(), 1, sequence);
            sqlite3_step(remove.get());
        }
    }
    return entries;
}

bool EventQueue::removeThrough(std::int64_t sequence) {
    std::lock_guard lock(mutex_);
    SQLiteStatement remove(db_, "DELETE FROM events WHERE sequence <= ?1");
    if (!remove)
        return false;
    sqlite3_bind_int64(remove.get(), 1, sequence);
    return sqlite3_step(remove.get()) == SQLITE_DONE;
}

std::vector<AnalyticsEvent> EventQueue::all() {
    std::vector<AnalyticsEvent> events;
    for (auto& entry : oldest(capacity_ + 1))
        events.push_back(std::move(entry.event));
    return events;
}

std::size_t EventQueue::count() {
    std::lock_guard lock(mutex_);
    SQLiteStatement select(db_, "SELECT COUNT(*) FROM events");
    if (!select || sqlite3_step(select.get()) != SQLITE_ROW)
        return 0;
    return static_cast<std::size_t>(sqlite3_column_int64(select.get(), 0));
}

bool EventQueue::setMarkerOnce(const std::string& marker) {
    std::lock_guard lock(mutex_);
    SQLiteStatement insert(db_, "INSERT OR IGNORE INTO markers (name) VALUES (?1)");
    if (!insert)
        return false;
    sqlite3_bind_text(insert.get(), 1, marker.data(), static_cast<int>(marker.size()), SQLITE_TRANSIENT);
    return sqlite3_step(insert.get()) == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

} // namespace platform
