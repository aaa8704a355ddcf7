#pragma once

#include "platform/foundation/Data.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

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
class UserDefaults : public std::enable_shared_from_this<UserDefaults> {
public:
    // A suite whose name starts with "group." lives in that app group's container, any other in
    // the running deliverable's own folder. Null when the name is unusable or the database cannot
    // be opened.
    static std::shared_ptr<UserDefaults> suite(const std::string& name);
    // The running deliverable's own suite.
    static std::shared_ptr<UserDefaults> standard();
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

    // Each returns whether the value was written (false only when the database refused it).
    bool setData(const std::string& key, const Data& value);
    bool setString(const std::string& key, const std::string& value);
    bool setBool(const std::string& key, bool value);
    bool setInteger(const std::string& key, std::int64_t value);
    bool setDouble(const std::string& key, double value);
    bool removeObject(const std::string& key);

    // Calls back, on the writing thread and after the write, whenever this process writes or
    // removes the key through this suite. Changes made by other processes are not observed.
    [[nodiscard]] ObservationToken observe(const std::string& key, std::function<void()> callback);

private:
    explicit UserDefaults(std::filesystem::path path);
    bool open();
    template <class Bind> bool write(const std::string& key, Bind bind);
    template <class T, class Read>
    std::optional<T> read(const std::string& key, StoredType type, Read read) const;
    void notify(const std::string& key);
    void unsubscribe(const std::shared_ptr<ObservationToken::Observer>& observer);

    friend class ObservationToken;

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::mutex observersMutex_;
    std::multimap<std::string, std::shared_ptr<ObservationToken::Observer>> observers_;
};

} // namespace platform
