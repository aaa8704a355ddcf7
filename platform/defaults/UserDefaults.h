#pragma once

#include "platform/foundation/Data.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace platform {

// The type a value was stored with. A read of another type finds nothing.
enum class StoredType { data = 1, flag = 2, integer = 3, number = 4, text = 5 };

class UserDefaults;

// Keeps one change observer subscribed; unsubscribes on destruction. Once the destructor has
// returned, the callback is not running and never runs again.
class ObservationToken {
public:
    ObservationToken() = default;
    ~ObservationToken();
    ObservationToken(ObservationToken&& other) noexcept;
    ObservationToken& operator=(ObservationToken&& other) noexcept;
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;

    void cancel();

private:
    friend class UserDefaults;
    struct Observer;
    ObservationToken(std::weak_ptr<UserDefaults> owner, std::shared_ptr<Observer> observer);

    std::weak_ptr<UserDefaults> owner_;
    std::shared_ptr<Observer> observer_;
};

// A named suite of stored settings, kept in one SQLite database so that several processes can
// read and write it at once: every write is one atomic transaction and the last writer wins.
// One instance per suite and location per process, shared by every reader and writer; safe to use
// from any thread.
//
// No change is dropped: one that the database does not take at once (full disk, a lock held by
// another process, a read-only file) stays pending in this process, where every read already sees
// it, and is retried in the background with growing pauses, and once more before the process exits.
// What still cannot be written is reported on standard error. A damaged database is kept aside,
// reported, and replaced by a fresh one.
class UserDefaults : public std::enable_shared_from_this<UserDefaults> {
public:
    // A suite whose name starts with "group." lives in that app group's container, any other in
    // the running deliverable's own folder. Null when the name is unusable or the database cannot
    // be opened.
    static std::shared_ptr<UserDefaults> suite(const std::string& name);
    // The running deliverable's own suite.
    static std::shared_ptr<UserDefaults> standard();
    // Null only when the folder or the file cannot be created or opened at all: a database that
    // another process holds locked is waited for, a damaged one is kept aside and started afresh.
    // A suite kept in the given database file (shared like the named ones).
    static std::shared_ptr<UserDefaults> atPath(const std::filesystem::path& database);

    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Absent when the key has no value or a value of another type.
    std::optional<Data> dataForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<bool> boolForKey(const std::string& key) const;
    std::optional<std::int64_t> integerForKey(const std::string& key) const;
    std::optional<double> doubleForKey(const std::string& key) const;
    std::optional<StoredType> typeForKey(const std::string& key) const;

    // Each returns whether the value is on disk now. When it is not, the change is pending: reads
    // in this process see it, and it is retried until written or the process ends. Only a key or
    // value beyond SQLite's size limit is refused outright (then nothing changes).
    bool setData(const std::string& key, const Data& value);
    bool setString(const std::string& key, const std::string& value);
    bool setBool(const std::string& key, bool value);
    bool setInteger(const std::string& key, std::int64_t value);
    bool setDouble(const std::string& key, double value);
    bool removeObject(const std::string& key);

    // Calls back, on the writing thread and after the write, whenever this process writes or
    // removes the key through this suite. Changes made by other processes are not observed.
    [[nodiscard]] ObservationToken observe(const std::string& key, std::function<void()> callback);

    // How many changes of this suite wait to be written.
    std::size_t pendingChangeCount() const;

    // A count that grows whenever another connection to the store (another process) may have
    // changed it since the last call, so that a reader can poll cheaply for changes it would not
    // be told of. Changes made through this suite do not count: `observe` hears of those.
    std::uint64_t externalChangeCount() const;

    // Whether every change asked for in this process, in every suite, is on disk: pending ones are
    // retried for up to `wait`. Those still not written are reported once on standard error, with
    // the reason. A program calls this before it exits to turn a lost change into its exit status;
    // the process does the same at exit on its own, bounded by exitWait.
    static bool writePendingChanges(std::chrono::milliseconds wait = exitWait);
    static constexpr std::chrono::milliseconds exitWait{15'000};

    // A value as stored: its type and one of the three representations.
    struct StoredValue {
        StoredType type;
        std::string bytes;        // data and text
        std::int64_t integer = 0; // flags and whole numbers
        double number = 0;
    };

private:
    explicit UserDefaults(std::filesystem::path path);
    struct Pending {
        std::optional<StoredValue> value; // none: the key is removed
        std::string reason;
    };
    friend class PendingWriter;

    using Changes = std::map<std::string, std::optional<StoredValue>>;

    bool open() const;
    int connect() const;
    static int prepare(sqlite3* db);
    void close() const;
    void ensureCurrent() const;
    void startAfresh(int code, std::pair<unsigned long, unsigned long> damaged) const;
    int commitOnce(const Changes& changes) const;
    int commit(const Changes& changes) const;
    bool write(const std::string& key, std::optional<StoredValue> value);
    // Tries the pending changes once, in one transaction; true when none is left.
    bool retryPending();
    std::vector<std::pair<std::string, std::string>> pendingReasons() const;
    std::optional<StoredValue> lookup(const std::string& key) const;
    void notify(const std::string& key);
    void unsubscribe(const std::shared_ptr<ObservationToken::Observer>& observer);

    friend class ObservationToken;

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    mutable sqlite3* db_ = nullptr;
    mutable std::pair<unsigned long, unsigned long> fileIdentity_{0, 0}; // device, inode
    mutable std::uint64_t connections_ = 0;         // opened so far, numbering each connection
    mutable std::uint64_t versionedConnection_ = 0; // the connection lastDataVersion_ is of
    mutable std::int64_t lastDataVersion_ = 0;
    mutable std::uint64_t externalChanges_ = 0;
    std::map<std::string, Pending> pending_;
    std::mutex observersMutex_;
    std::multimap<std::string, std::shared_ptr<ObservationToken::Observer>> observers_;
};

} // namespace platform
