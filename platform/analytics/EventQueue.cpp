/*
 * Keeps events as JSON rows in an SQLite table, ordered by an autoincrementing sequence, next to
 * tables for one-time markers and the install's id. Every public operation takes the queue's mutex
 * and runs its statements through run. run reconnects when the file at the path is no longer the
 * one opened, compared by device and inode. On a damage code it has startAfresh move the file
 * aside and retries once on a fresh database. connect sets WAL mode, checks the file and creates
 * the tables, and any failure leaves db_ null.
 */
#include "EventQueue.h"

#include "platform/foundation/DamagedDatabase.h"
#include "platform/foundation/SQLiteStatement.h"
#include "platform/foundation/UUID.h"

#include <cerrno>
#include <cstdio>
#include <sqlite3.h>
#include <sys/stat.h>

namespace platform {

namespace {

// Copies by the reported byte count, not up to the first NUL; a NULL column gives an empty string.
std::string columnText(sqlite3_stmt* statement, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

// Device and inode identify the file itself, so a rename or replacement by another process shows
// up as a different pair; a missing file gives {0, 0}.
std::pair<unsigned long, unsigned long> identityOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {0, 0};
    return {static_cast<unsigned long>(status.st_dev), static_cast<unsigned long>(status.st_ino)};
}

} // namespace

std::unique_ptr<EventQueue> EventQueue::open(const std::filesystem::path& database, std::size_t capacity) {
    std::unique_ptr<EventQueue> queue(new EventQueue(database, capacity));
    if (!queue->openDatabase())
        return nullptr;
    return queue;
}

EventQueue::~EventQueue() {
    close();
}

void EventQueue::close() {
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

int EventQueue::execute(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

bool EventQueue::openDatabase() {
    std::error_code error;
    // The error is ignored: if the folder cannot be made, connecting fails and open returns null.
    std::filesystem::create_directories(path_.parent_path(), error);
    // Taken before connecting, so startAfresh moves aside only the file this call found damaged
    // and not one another process already put in its place.
    auto before = identityOf(path_);
    int code = connect();
    if (DamagedDatabase::isDamage(code))
        startAfresh(code, before);
    return db_ != nullptr;
}

int EventQueue::connect() {
    close();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int code = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(db_, 5000);
        // In WAL mode a committed event is in the operating system's hands once the commit returns, so
        // a killed process keeps it without an fsync on every event; only a power cut can lose the
        // last few.
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"})
            if (code == SQLITE_OK)
                code = execute(sql);
    }
    if (code == SQLITE_OK) {
        // A damaged page would otherwise fail every later event; checked once per connection.
        SQLiteStatement check(db_, "PRAGMA quick_check");
        // A check that cannot be prepared reports the connection's error code, which may itself be
        // a damage code.
        code = check ? sqlite3_step(check.get()) : sqlite3_errcode(db_);
        if (code == SQLITE_ROW)
            code = columnText(check.get(), 0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    }
    for (const char* sql :
         {"CREATE TABLE IF NOT EXISTS events (sequence INTEGER PRIMARY KEY AUTOINCREMENT, "
          "body TEXT NOT NULL)",
          "CREATE TABLE IF NOT EXISTS markers (name TEXT PRIMARY KEY NOT NULL)",
          "CREATE TABLE IF NOT EXISTS identity (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"})
        if (code == SQLITE_OK)
            code = execute(sql);
    // Every failure closes the connection, so a null db_ is how openDatabase and run learn that
    // connect failed.
    if (code != SQLITE_OK) {
        close();
        return code;
    }
    // Recorded once the file surely exists, so run can later tell whether the path still names
    // this file.
    identity_ = identityOf(path_);
    return SQLITE_OK;
}

void EventQueue::startAfresh(int code, Identity damaged) {
    close();
    // Another process may have kept it aside already; its fresh file must not follow.
    if (identityOf(path_) == damaged) {
        // moveAside gives an empty path when it could not move the file; the message then says so.
        auto aside = DamagedDatabase::moveAside(path_);
        std::fprintf(stderr, "%s: the event queue %s cannot be read (%s); %s\n",
                     program_invocation_short_name, path_.c_str(), sqlite3_errstr(code),
                     aside.empty()
                         ? "it could not be moved aside"
                         : ("it is kept as " + aside.string() + " and a fresh queue is started").c_str());
        std::fflush(stderr);
    }
    // Also runs when another process has already moved the file, so this process joins the fresh
    // file that process made.
    connect();
}

template <class Step> int EventQueue::run(Step step) {
    // Follows another process that kept a damaged file aside.
    if (!db_ || identityOf(path_) != identity_)
        connect();
    // With no connection, the step is not run and SQLITE_CANTOPEN is returned.
    int code = db_ ? step() : SQLITE_CANTOPEN;
    if (DamagedDatabase::isDamage(code)) {
        // identity_ lets startAfresh skip the move when the file was already replaced. The step is
        // retried only once, so a second damage code is returned as it is.
        startAfresh(code, identity_);
        code = db_ ? step() : SQLITE_CANTOPEN;
    }
    return code;
}

bool EventQueue::append(const AnalyticsEvent& event) {
    std::string body = encodeJSON(event.json());
    std::lock_guard lock(mutex_);
    return run([&] {
               // BEGIN IMMEDIATE takes the write lock at once, waiting up to the busy timeout for
               // other processes. The insert and the trim then commit together or not at all.
               int code = execute("BEGIN IMMEDIATE");
               if (code != SQLITE_OK)
                   return code;
               {
                   SQLiteStatement insert(db_, "INSERT INTO events (body) VALUES (?1)");
                   // Keeps only the newest capacity rows. With a capacity of 10000 and a new
                   // maximum sequence of 10005, rows 1 to 5 go and 10000 remain.
                   SQLiteStatement trim(
                       db_, "DELETE FROM events WHERE sequence <= (SELECT MAX(sequence) FROM events) - ?1");
                   if (!insert || !trim) {
                       code = sqlite3_errcode(db_);
                   } else {
                       sqlite3_bind_text(insert.get(), 1, body.data(), static_cast<int>(body.size()),
                                         SQLITE_TRANSIENT);
                       sqlite3_bind_int64(trim.get(), 1, static_cast<sqlite3_int64>(capacity_));
                       code = sqlite3_step(insert.get());
                       if (code == SQLITE_DONE)
                           code = sqlite3_step(trim.get());
                       if (code == SQLITE_DONE)
                           code = SQLITE_OK;
                   }
               }
               if (code == SQLITE_OK)
                   code = execute("COMMIT");
               // Any failure rolls back, so a failed append leaves neither the new row nor a trim.
               if (code != SQLITE_OK)
                   execute("ROLLBACK");
               return code;
           }) == SQLITE_OK;
}

std::vector<EventQueue::Entry> EventQueue::oldest(std::size_t limit) {
    std::lock_guard lock(mutex_);
    std::vector<Entry> entries;
    std::vector<std::int64_t> unreadable;
    run([&] {
        // Cleared because run may call this step a second time after starting afresh.
        entries.clear();
        unreadable.clear();
        SQLiteStatement select(db_, "SELECT sequence, body FROM events ORDER BY sequence LIMIT ?1");
        if (!select)
            return sqlite3_errcode(db_);
        sqlite3_bind_int64(select.get(), 1, static_cast<sqlite3_int64>(limit));
        int step;
        while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
            std::int64_t sequence = sqlite3_column_int64(select.get(), 0);
            std::optional<AnalyticsEvent> event;
            try {
                event = AnalyticsEvent::fromJSON(parseJSON(columnText(select.get(), 1)));
            } catch (const DecodingError&) {
            }
            // Rows that no longer decode are gathered and deleted after the read, so they cannot
            // sit at the head of the queue for ever.
            if (event)
                entries.push_back({sequence, std::move(*event)});
            else
                unreadable.push_back(sequence);
        }
        return step == SQLITE_DONE ? SQLITE_OK : step;
    });
    // Deleted one by one after the select has finished; a row whose delete fails is found again on
    // the next call.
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
    return run([&] {
               // One statement removes a whole batch from oldest, up to and including its last
               // sequence.
               SQLiteStatement remove(db_, "DELETE FROM events WHERE sequence <= ?1");
               if (!remove)
                   return sqlite3_errcode(db_);
               sqlite3_bind_int64(remove.get(), 1, sequence);
               return sqlite3_step(remove.get());
           }) == SQLITE_DONE;
}

std::vector<AnalyticsEvent> EventQueue::all() {
    std::vector<AnalyticsEvent> events;
    // capacity_ + 1 is more rows than append with this capacity keeps, so every row is read.
    for (auto& entry : oldest(capacity_ + 1))
        events.push_back(std::move(entry.event));
    return events;
}

std::size_t EventQueue::count() {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    run([&] {
        SQLiteStatement select(db_, "SELECT COUNT(*) FROM events");
        if (!select)
            return sqlite3_errcode(db_);
        int step = sqlite3_step(select.get());
        if (step == SQLITE_ROW)
            count = static_cast<std::size_t>(sqlite3_column_int64(select.get(), 0));
        return step;
    });
    return count;
}

bool EventQueue::setMarkerOnce(const std::string& marker) {
    std::lock_guard lock(mutex_);
    bool first = false;
    run([&] {
        SQLiteStatement insert(db_, "INSERT OR IGNORE INTO markers (name) VALUES (?1)");
        if (!insert)
            return sqlite3_errcode(db_);
        sqlite3_bind_text(insert.get(), 1, marker.data(), static_cast<int>(marker.size()), SQLITE_TRANSIENT);
        int step = sqlite3_step(insert.get());
        // sqlite3_changes is 1 only when the row is new; an existing marker is ignored and gives
        // 0, as does a failed step.
        first = step == SQLITE_DONE && sqlite3_changes(db_) == 1;
        return step;
    });
    return first;
}

std::string EventQueue::distinctId() {
    std::lock_guard lock(mutex_);
    std::string id;
    // Made outside the step, so a retried step inserts the same candidate.
    std::string fresh = UUID().uuidString();
    run([&] {
        // Another process may make one at the same moment; the first one written stays.
        SQLiteStatement insert(db_,
                               "INSERT OR IGNORE INTO identity (name, value) VALUES ('distinct_id', ?1)");
        SQLiteStatement select(db_, "SELECT value FROM identity WHERE name = 'distinct_id'");
        if (!insert || !select)
            return sqlite3_errcode(db_);
        sqlite3_bind_text(insert.get(), 1, fresh.data(), static_cast<int>(fresh.size()), SQLITE_TRANSIENT);
        int step = sqlite3_step(insert.get());
        if (step != SQLITE_DONE)
            return step;
        step = sqlite3_step(select.get());
        if (step == SQLITE_ROW)
            id = columnText(select.get(), 0);
        // Yields the stored id, whether this call inserted it or an earlier one did.
        return step == SQLITE_ROW ? SQLITE_OK : step;
    });
    return id;
}

} // namespace platform
