#include "UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/SQLiteStatement.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr int busyTimeoutMilliseconds = 2000;
constexpr int attempts = 5;

bool isBusy(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

int execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs work until it stops reporting a busy database, a bounded number of times. The busy
// time-out already waits inside each attempt; the pause between attempts lets a writer that holds
// the lock for longer finish.
template <class Work> int withRetry(Work work) {
    int code = SQLITE_BUSY;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        code = work();
        if (!isBusy(code))
            return code;
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * (attempt + 1)));
    }
    return code;
}

// SQLite's own limit on one text or blob; also keeps every length within an int.
constexpr std::size_t largestValue = 1'000'000'000;

bool usableName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7f)
            return false;
    return true;
}

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::shared_ptr<UserDefaults>>& registry() {
    static auto* suites = new std::map<std::string, std::shared_ptr<UserDefaults>>();
    return *suites;
}

std::filesystem::path databaseIn(const std::filesystem::path& folder, const std::string& name) {
    return folder / "Preferences" / (name + ".sqlite");
}

} // namespace

struct ObservationToken::Observer {
    std::string key;
    std::function<void()> callback;
    // Recursive so that a callback may cancel its own token.
    std::recursive_mutex mutex;
    bool active = true;
};

ObservationToken::ObservationToken(std::weak_ptr<UserDefaults> owner, std::shared_ptr<Observer> observer)
    : owner_(std::move(owner)), observer_(std::move(observer)) {}

ObservationToken::~ObservationToken() {
    cancel();
}

ObservationToken::ObservationToken(ObservationToken&& other) noexcept
    : owner_(std::move(other.owner_)), observer_(std::move(other.observer_)) {}

ObservationToken& ObservationToken::operator=(ObservationToken&& other) noexcept {
    if (this != &other) {
        cancel();
        owner_ = std::move(other.owner_);
        observer_ = std::move(other.observer_);
    }
    return *this;
}

void ObservationToken::cancel() {
    if (!observer_)
        return;
    {
        std::lock_guard lock(observer_->mutex);
        observer_->active = false;
    }
    if (auto owner = owner_.lock())
        owner->unsubscribe(observer_);
    observer_.reset();
    owner_.reset();
}

std::shared_ptr<UserDefaults> UserDefaults::atPath(const std::filesystem::path& database) {
    std::lock_guard lock(registryMutex());
    auto& suites = registry();
    auto key = database.lexically_normal().string();
    if (auto it = suites.find(key); it != suites.end())
        return it->second;
    std::shared_ptr<UserDefaults> suite(new UserDefaults(database));
    if (!suite->open())
        return nullptr;
    suites.emplace(key, suite);
    return suite;
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& name) {
    if (!usableName(name))
        return nullptr;
    bool appGroup = name.rfind("group.", 0) == 0;
    auto folder =
        appGroup ? FileLocations::appGroupContainer(name) : FileLocations::applicationSupportDirectory();
    return atPath(databaseIn(folder, name));
}

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    auto name = Bundle::main()->bundleIdentifier().value_or("");
    if (!usableName(name))
        name = "standard";
    return atPath(databaseIn(FileLocations::applicationSupportDirectory(), name));
}

UserDefaults::UserDefaults(std::filesystem::path path) : path_(std::move(path)) {}

UserDefaults::~UserDefaults() {
    if (db_)
        sqlite3_close_v2(db_);
}

bool UserDefaults::open() {
    std::error_code error;
    std::filesystem::create_directories(path_.parent_path(), error);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_, busyTimeoutMilliseconds);
    // The journal mode is kept in the file, so only the first opener really changes it.
    if (withRetry([&] { return execute(db_, "PRAGMA journal_mode=WAL"); }) != SQLITE_OK)
        return false;
    if (execute(db_, "PRAGMA synchronous=FULL") != SQLITE_OK)
        return false;
    int created = withRetry([&] {
        int code = execute(db_, "BEGIN IMMEDIATE");
        if (code != SQLITE_OK)
            return code;
        code = execute(db_, "CREATE TABLE IF NOT EXISTS entries ("
                            "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
        if (code == SQLITE_OK)
            code = execute(db_, "COMMIT");
        if (code != SQLITE_OK)
            execute(db_, "ROLLBACK");
        return code;
    });
    return created == SQLITE_OK;
}

template <class Bind> bool UserDefaults::write(const std::string& key, Bind bind) {
    if (key.size() > largestValue)
        return false;
    int code;
    {
        std::lock_guard lock(mutex_);
        code = withRetry([&] {
            int step = execute(db_, "BEGIN IMMEDIATE");
            if (step != SQLITE_OK)
                return step;
            {
                SQLiteStatement statement(db_, bind.sql);
                if (!statement) {
                    execute(db_, "ROLLBACK");
                    return sqlite3_errcode(db_);
                }
                sqlite3_bind_text(statement.get(), 1, key.data(), static_cast<int>(key.size()),
                                  SQLITE_TRANSIENT);
                bind(statement.get());
                step = sqlite3_step(statement.get());
            }
            if (step == SQLITE_DONE)
                step = execute(db_, "COMMIT");
            if (step != SQLITE_OK)
                execute(db_, "ROLLBACK");
            return step;
        });
    }
    if (code != SQLITE_OK)
        return false;
    notify(key);
    return true;
}

namespace {

constexpr const char* upsert = "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

template <class F> struct Binder {
    const char* sql;
    F bindValue;
    void operator()(sqlite3_stmt* statement) const { bindValue(statement); }
};
template <class F> Binder<F> binder(const char* sql, F f) {
    return {sql, std::move(f)};
}

} // namespace

bool UserDefaults::setData(const std::string& key, const Data& value) {
    if (value.size() > largestValue)
        return false;
    return write(key, binder(upsert, [&](sqlite3_stmt* s) {
                     sqlite3_bind_int(s, 2, static_cast<int>(StoredType::data));
                     sqlite3_bind_blob(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                 }));
}

bool UserDefaults::setString(const std::string& key, const std::string& value) {
    if (value.size() > largestValue)
        return false;
    return write(key, binder(upsert, [&](sqlite3_stmt* s) {
                     sqlite3_bind_int(s, 2, static_cast<int>(StoredType::text));
                     sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                 }));
}

bool UserDefaults::setBool(const std::string& key, bool value) {
    return write(key, binder(upsert, [&](sqlite3_stmt* s) {
                     sqlite3_bind_int(s, 2, static_cast<int>(StoredType::flag));
                     sqlite3_bind_int(s, 3, value ? 1 : 0);
                 }));
}

bool UserDefaults::setInteger(const std::string& key, std::int64_t value) {
    return write(key, binder(upsert, [&](sqlite3_stmt* s) {
                     sqlite3_bind_int(s, 2, static_cast<int>(StoredType::integer));
                     sqlite3_bind_int64(s, 3, value);
                 }));
}

bool UserDefaults::setDouble(const std::string& key, double value) {
    // SQLite keeps NaN as NULL; a NULL number reads back as NaN.
    return write(key, binder(upsert, [&](sqlite3_stmt* s) {
                     sqlite3_bind_int(s, 2, static_cast<int>(StoredType::number));
                     if (std::isnan(value))
                         sqlite3_bind_null(s, 3);
                     else
                         sqlite3_bind_double(s, 3, value);
                 }));
}

bool UserDefaults::removeObject(const std::string& key) {
    return write(key, binder("DELETE FROM entries WHERE key = ?1", [](sqlite3_stmt*) {}));
}

template <class T, class Read>
std::optional<T> UserDefaults::read(const std::string& key, StoredType type, Read readValue) const {
    if (key.size() > largestValue)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    std::optional<T> result;
    withRetry([&] {
        SQLiteStatement statement(db_, "SELECT type, value FROM entries WHERE key = ?1");
        if (!statement)
            return sqlite3_errcode(db_);
        sqlite3_bind_text(statement.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int step = sqlite3_step(statement.get());
        if (step == SQLITE_ROW && sqlite3_column_int(statement.get(), 0) == static_cast<int>(type))
            result = readValue(statement.get());
        return step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : step;
    });
    return result;
}

namespace {

std::string columnBytes(sqlite3_stmt* s, int column, bool text) {
    const void* bytes =
        text ? static_cast<const void*>(sqlite3_column_text(s, column)) : sqlite3_column_blob(s, column);
    int size = sqlite3_column_bytes(s, column);
    return bytes && size > 0 ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                             : std::string();
}

} // namespace

std::optional<Data> UserDefaults::dataForKey(const std::string& key) const {
    return read<Data>(key, StoredType::data, [](sqlite3_stmt* s) { return columnBytes(s, 1, false); });
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    return read<std::string>(key, StoredType::text, [](sqlite3_stmt* s) { return columnBytes(s, 1, true); });
}

std::optional<bool> UserDefaults::boolForKey(const std::string& key) const {
    return read<bool>(key, StoredType::flag, [](sqlite3_stmt* s) { return sqlite3_column_int64(s, 1) != 0; });
}

std::optional<std::int64_t> UserDefaults::integerForKey(const std::string& key) const {
    return read<std::int64_t>(key, StoredType::integer, [](sqlite3_stmt* s) {
        return static_cast<std::int64_t>(sqlite3_column_int64(s, 1));
    });
}

std::optional<double> UserDefaults::doubleForKey(const std::string& key) const {
    return read<double>(key, StoredType::number, [](sqlite3_stmt* s) {
        return sqlite3_column_type(s, 1) == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                        : sqlite3_column_double(s, 1);
    });
}

std::optional<StoredType> UserDefaults::typeForKey(const std::string& key) const {
    if (key.size() > largestValue)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    std::optional<StoredType> type;
    withRetry([&] {
        SQLiteStatement statement(db_, "SELECT type FROM entries WHERE key = ?1");
        if (!statement)
            return sqlite3_errcode(db_);
        sqlite3_bind_text(statement.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int step = sqlite3_step(statement.get());
        if (step == SQLITE_ROW) {
            int stored = sqlite3_column_int(statement.get(), 0);
            if (stored >= static_cast<int>(StoredType::data) && stored <= static_cast<int>(StoredType::text))
                type = static_cast<StoredType>(stored);
        }
        return step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : step;
    });
    return type;
}

ObservationToken UserDefaults::observe(const std::string& key, std::function<void()> callback) {
    auto observer = std::make_shared<ObservationToken::Observer>();
    observer->key = key;
    observer->callback = std::move(callback);
    {
        std::lock_guard lock(observersMutex_);
        observers_.emplace(key, observer);
    }
    return ObservationToken(weak_from_this(), observer);
}

void UserDefaults::notify(const std::string& key) {
    std::vector<std::shared_ptr<ObservationToken::Observer>> due;
    {
        std::lock_guard lock(observersMutex_);
        auto [first, last] = observers_.equal_range(key);
        for (auto it = first; it != last; ++it)
            due.push_back(it->second);
    }
    for (auto& observer : due) {
        std::lock_guard lock(observer->mutex);
        if (!observer->active)
            continue;
        try {
            observer->callback();
        } catch (...) {
            // The write has happened; one failing observer must not keep the others from hearing of it.
        }
    }
}

void UserDefaults::unsubscribe(const std::shared_ptr<ObservationToken::Observer>& observer) {
    std::lock_guard lock(observersMutex_);
    auto [first, last] = observers_.equal_range(observer->key);
    for (auto it = first; it != last; ++it)
        if (it->second == observer) {
            observers_.erase(it);
            return;
        }
}

} // namespace platform
