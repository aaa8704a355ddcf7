#include "UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DamagedDatabase.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/SQLiteStatement.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace platform {

namespace {

using namespace std::chrono_literals;

// Short, because a change the database does not take at once is kept and retried, not lost: the
// caller need not stall while another process holds the lock.
constexpr int busyTimeoutMilliseconds = 250;

bool isBusy(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

int execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// For the steps that cannot be put off (opening, reading): a busy database is waited out, never
// taken for a missing or empty one.
template <class Work> int waitingOutBusy(Work work) {
    auto pause = 5ms;
    for (;;) {
        int code = work();
        if (!isBusy(code))
            return code;
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::milliseconds>(pause * 2, 500ms);
    }
}

void report(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
    std::fflush(stderr);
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

std::pair<unsigned long, unsigned long> identityOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {0, 0};
    return {static_cast<unsigned long>(status.st_dev), static_cast<unsigned long>(status.st_ino)};
}

std::string columnBytes(sqlite3_stmt* s, int column, bool text) {
    const void* bytes =
        text ? static_cast<const void*>(sqlite3_column_text(s, column)) : sqlite3_column_blob(s, column);
    int size = sqlite3_column_bytes(s, column);
    return bytes && size > 0 ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                             : std::string();
}

// Columns: type, value.
std::optional<UserDefaults::StoredValue> valueOf(sqlite3_stmt* s) {
    int type = sqlite3_column_int(s, 0);
    if (type < static_cast<int>(StoredType::data) || type > static_cast<int>(StoredType::text))
        return std::nullopt;
    UserDefaults::StoredValue value{static_cast<StoredType>(type), {}, 0, 0};
    switch (value.type) {
    case StoredType::data:
    case StoredType::text:
        value.bytes = columnBytes(s, 1, value.type == StoredType::text);
        break;
    case StoredType::flag:
    case StoredType::integer:
        value.integer = sqlite3_column_int64(s, 1);
        break;
    case StoredType::number:
        // SQLite keeps NaN as NULL; a NULL number reads back as NaN.
        value.number = sqlite3_column_type(s, 1) == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                                : sqlite3_column_double(s, 1);
        break;
    }
    return value;
}

void bindValue(sqlite3_stmt* s, const UserDefaults::StoredValue& value) {
    sqlite3_bind_int(s, 2, static_cast<int>(value.type));
    const auto& bytes = value.bytes;
    switch (value.type) {
    case StoredType::data:
        sqlite3_bind_blob(s, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
    case StoredType::text:
        sqlite3_bind_text(s, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
    case StoredType::flag:
        sqlite3_bind_int(s, 3, value.integer ? 1 : 0);
        break;
    case StoredType::integer:
        sqlite3_bind_int64(s, 3, value.integer);
        break;
    case StoredType::number:
        if (std::isnan(value.number))
            sqlite3_bind_null(s, 3);
        else
            sqlite3_bind_double(s, 3, value.number);
        break;
    }
}

constexpr const char* upsert = "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* deletion = "DELETE FROM entries WHERE key = ?1";

} // namespace

// Writes the pending changes of every suite of the process: from a background thread, with pauses
// that grow while the database keeps refusing, and once more, bounded, at exit.
class PendingWriter {
public:
    static PendingWriter& shared() {
        // Never destroyed: the thread and the exit handler may use it while statics go away.
        static auto* writer = new PendingWriter();
        return *writer;
    }

    void add(std::shared_ptr<UserDefaults> suite) {
        std::lock_guard lock(mutex_);
        suites_.insert(std::move(suite));
        if (!started_) {
            started_ = true;
            std::thread([this] { run(); }).detach();
            std::atexit([] { shared().atExit(); });
        }
        wake_.notify_all();
    }

    bool writeAll(std::chrono::milliseconds wait, bool askedByProgram) {
        if (askedByProgram)
            askedByProgram_ = true;
        auto deadline = std::chrono::steady_clock::now() + wait;
        auto pause = 10ms;
        for (;;) {
            bool all = true;
            for (auto& suite : snapshot())
                all = retry(suite) && all;
            if (all)
                return true;
            if (std::chrono::steady_clock::now() + pause > deadline)
                break;
            std::this_thread::sleep_for(pause);
            pause = std::min<std::chrono::milliseconds>(pause * 2, 1s);
        }
        reportUnwritten();
        return false;
    }

private:
    static constexpr auto firstPause = 50ms;
    static constexpr auto longestPause = 5s;

    std::vector<std::shared_ptr<UserDefaults>> snapshot() {
        std::lock_guard lock(mutex_);
        return {suites_.begin(), suites_.end()};
    }

    // True when the suite has nothing left to write.
    bool retry(const std::shared_ptr<UserDefaults>& suite) {
        if (!suite->retryPending())
            return false;
        std::lock_guard lock(mutex_);
        // A change may have become pending since; the suite stays until it is really done.
        if (suite->pendingChangeCount() == 0)
            suites_.erase(suite);
        return true;
    }

    void run() {
        auto pause = firstPause;
        std::unique_lock lock(mutex_);
        for (;;) {
            if (suites_.empty()) {
                wake_.wait(lock, [&] { return !suites_.empty() || stopping_; });
                pause = firstPause;
            }
            if (wake_.wait_for(lock, pause, [&] { return stopping_; }))
                return;
            lock.unlock();
            for (auto& suite : snapshot())
                retry(suite);
            lock.lock();
            pause = std::min<std::chrono::milliseconds>(pause * 2, longestPause);
        }
    }

    void atExit() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            wake_.notify_all();
        }
        // A program that has asked already knows; it gets one more attempt, without waiting.
        writeAll(askedByProgram_ ? 0ms : UserDefaults::exitWait, false);
    }

    void reportUnwritten() {
        for (auto& suite : snapshot()) {
            std::map<std::string, std::vector<std::string>> byReason;
            for (auto& [key, reason] : suite->pendingReasons()) {
                std::lock_guard lock(mutex_);
                if (reported_.insert(suite->path().string() + '\n' + key).second)
                    byReason[reason].push_back(key);
            }
            for (auto& [reason, keys] : byReason) {
                std::string list;
                for (const auto& key : keys)
                    list += (list.empty() ? "\"" : ", \"") + key + "\"";
                report(std::to_string(keys.size()) + (keys.size() == 1 ? " change" : " changes") + " to " +
                       suite->path().string() + " could not be written (" + reason + "): " + list);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::set<std::shared_ptr<UserDefaults>> suites_;
    std::set<std::string> reported_;
    bool started_ = false;
    bool stopping_ = false;
    bool askedByProgram_ = false;
};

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

bool UserDefaults::writePendingChanges(std::chrono::milliseconds wait) {
    return PendingWriter::shared().writeAll(wait, true);
}

UserDefaults::UserDefaults(std::filesystem::path path) : path_(std::move(path)) {}

UserDefaults::~UserDefaults() {
    close();
}

void UserDefaults::close() const {
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool UserDefaults::open() const {
    std::error_code error;
    std::filesystem::create_directories(path_.parent_path(), error);
    auto identity = identityOf(path_);
    int code = connect();
    if (DamagedDatabase::isDamage(code))
        startAfresh(code, identity);
    return db_ != nullptr;
}

int UserDefaults::connect() const {
    close();
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int code = sqlite3_open_v2(path_.c_str(), &db, flags, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(db, busyTimeoutMilliseconds);
        code = prepare(db);
    }
    if (code != SQLITE_OK) {
        sqlite3_close_v2(db);
        return code;
    }
    db_ = db;
    ++connections_;
    fileIdentity_ = identityOf(path_);
    return SQLITE_OK;
}

int UserDefaults::prepare(sqlite3* db) {
    // The journal mode is kept in the file, so only the first opener really changes it.
    int code = waitingOutBusy([&] { return execute(db, "PRAGMA journal_mode=WAL"); });
    if (code == SQLITE_OK)
        code = execute(db, "PRAGMA synchronous=FULL");
    if (code != SQLITE_OK)
        return code;
    // A damaged page must not read as a missing value (the next save would then replace the real
    // one); the store is small, so the whole file is checked once per connection.
    code = waitingOutBusy([&] {
        SQLiteStatement check(db, "PRAGMA quick_check");
        if (!check)
            return sqlite3_errcode(db);
        int step = sqlite3_step(check.get());
        if (step != SQLITE_ROW)
            return step;
        return columnBytes(check.get(), 0, true) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    });
    if (code != SQLITE_OK)
        return code;
    bool exists = false;
    code = waitingOutBusy([&] {
        SQLiteStatement find(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'entries'");
        if (!find)
            return sqlite3_errcode(db);
        int step = sqlite3_step(find.get());
        exists = step == SQLITE_ROW;
        return step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : step;
    });
    if (code != SQLITE_OK || exists)
        return code;
    // Only a new file needs the write lock here, so a writer elsewhere holding it only delays this.
    return waitingOutBusy([&] {
        int step = execute(db, "BEGIN IMMEDIATE");
        if (step != SQLITE_OK)
            return step;
        step = execute(db, "CREATE TABLE IF NOT EXISTS entries ("
                           "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
        if (step == SQLITE_OK)
            step = execute(db, "COMMIT");
        if (step != SQLITE_OK)
            execute(db, "ROLLBACK");
        return step;
    });
}

// Another process may have kept a damaged file aside and started afresh; this connection then
// follows it to the new file.
void UserDefaults::ensureCurrent() const {
    if (!db_ || identityOf(path_) != fileIdentity_)
        open();
}

void UserDefaults::startAfresh(int code, std::pair<unsigned long, unsigned long> damaged) const {
    close();
    // Another process may have kept it aside already; its fresh file must not follow.
    if (identityOf(path_) != damaged) {
        connect();
        return;
    }
    auto aside = DamagedDatabase::moveAside(path_);
    if (aside.empty()) {
        report("the store " + path_.string() + " cannot be read (" + sqlite3_errstr(code) +
               ") and could not be moved aside; it is left as it is");
        return;
    }
    report("the store " + path_.string() + " cannot be read (" + sqlite3_errstr(code) + "); it is kept as " +
           aside.string() + " and a fresh store is started");
    connect();
}

int UserDefaults::commitOnce(const Changes& changes) const {
    if (!db_)
        return SQLITE_CANTOPEN;
    int code = execute(db_, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK)
        return code;
    for (const auto& [key, value] : changes) {
        SQLiteStatement statement(db_, value ? upsert : deletion);
        if (!statement) {
            code = sqlite3_errcode(db_);
            break;
        }
        sqlite3_bind_text(statement.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (value)
            bindValue(statement.get(), *value);
        code = sqlite3_step(statement.get());
        if (code != SQLITE_DONE)
            break;
        code = SQLITE_OK;
    }
    if (code == SQLITE_OK)
        code = execute(db_, "COMMIT");
    if (code != SQLITE_OK)
        execute(db_, "ROLLBACK");
    return code;
}

int UserDefaults::commit(const Changes& changes) const {
    ensureCurrent();
    int code = commitOnce(changes);
    if (DamagedDatabase::isDamage(code)) {
        startAfresh(code, fileIdentity_);
        code = commitOnce(changes);
    }
    return code;
}

bool UserDefaults::write(const std::string& key, std::optional<StoredValue> value) {
    if (key.size() > largestValue || (value && value->bytes.size() > largestValue))
        return false;
    bool written;
    {
        std::lock_guard lock(mutex_);
        int code = commit({{key, value}});
        written = code == SQLITE_OK;
        if (written)
            pending_.erase(key);
        else
            pending_[key] = {std::move(value), sqlite3_errstr(code)};
    }
    if (!written)
        PendingWriter::shared().add(shared_from_this());
    notify(key);
    return written;
}

bool UserDefaults::retryPending() {
    std::lock_guard lock(mutex_);
    if (pending_.empty())
        return true;
    Changes changes;
    for (const auto& [key, change] : pending_)
        changes.emplace(key, change.value);
    int code = commit(changes);
    if (code == SQLITE_OK) {
        pending_.clear();
        return true;
    }
    for (auto& [key, change] : pending_)
        change.reason = sqlite3_errstr(code);
    return false;
}

std::size_t UserDefaults::pendingChangeCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

std::uint64_t UserDefaults::externalChangeCount() const {
    std::lock_guard lock(mutex_);
    ensureCurrent();
    if (!db_)
        return externalChanges_;
    // SQLite's data version moves when another connection commits; it is per connection, so a
    // connection opened afresh (a replaced file) counts as a change too.
    std::int64_t version = 0;
    {
        SQLiteStatement statement(db_, "PRAGMA data_version");
        if (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
            version = sqlite3_column_int64(statement.get(), 0);
    }
    if (connections_ != versionedConnection_ || version != lastDataVersion_) {
        if (versionedConnection_ != 0)
            ++externalChanges_;
        versionedConnection_ = connections_;
        lastDataVersion_ = version;
    }
    return externalChanges_;
}

std::vector<std::pair<std::string, std::string>> UserDefaults::pendingReasons() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, std::string>> reasons;
    for (const auto& [key, change] : pending_)
        reasons.emplace_back(key, change.reason);
    return reasons;
}

bool UserDefaults::setData(const std::string& key, const Data& value) {
    return write(key, StoredValue{StoredType::data, value, 0, 0});
}

bool UserDefaults::setString(const std::string& key, const std::string& value) {
    return write(key, StoredValue{StoredType::text, value, 0, 0});
}

bool UserDefaults::setBool(const std::string& key, bool value) {
    return write(key, StoredValue{StoredType::flag, {}, value ? 1 : 0, 0});
}

bool UserDefaults::setInteger(const std::string& key, std::int64_t value) {
    return write(key, StoredValue{StoredType::integer, {}, value, 0});
}

bool UserDefaults::setDouble(const std::string& key, double value) {
    return write(key, StoredValue{StoredType::number, {}, 0, value});
}

bool UserDefaults::removeObject(const std::string& key) {
    return write(key, std::nullopt);
}

std::optional<UserDefaults::StoredValue> UserDefaults::lookup(const std::string& key) const {
    if (key.size() > largestValue)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    if (auto it = pending_.find(key); it != pending_.end())
        return it->second.value;
    ensureCurrent();
    std::optional<StoredValue> result;
    auto readOnce = [&] {
        if (!db_)
            return SQLITE_CANTOPEN;
        SQLiteStatement statement(db_, "SELECT type, value FROM entries WHERE key = ?1");
        if (!statement)
            return sqlite3_errcode(db_);
        sqlite3_bind_text(statement.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int step = sqlite3_step(statement.get());
        if (step == SQLITE_ROW)
            result = valueOf(statement.get());
        return step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : step;
    };
    int code = waitingOutBusy(readOnce);
    if (DamagedDatabase::isDamage(code)) {
        startAfresh(code, fileIdentity_);
        result.reset();
        waitingOutBusy(readOnce);
    }
    return result;
}

std::optional<Data> UserDefaults::dataForKey(const std::string& key) const {
    auto value = lookup(key);
    return value && value->type == StoredType::data ? std::optional<Data>(std::move(value->bytes))
                                                    : std::nullopt;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto value = lookup(key);
    return value && value->type == StoredType::text ? std::optional<std::string>(std::move(value->bytes))
                                                    : std::nullopt;
}

std::optional<bool> UserDefaults::boolForKey(const std::string& key) const {
    auto value = lookup(key);
    return value && value->type == StoredType::flag ? std::optional<bool>(value->integer != 0) : std::nullopt;
}

std::optional<std::int64_t> UserDefaults::integerForKey(const std::string& key) const {
    auto value = lookup(key);
    return value && value->type == StoredType::integer ? std::optional<std::int64_t>(value->integer)
                                                       : std::nullopt;
}

std::optional<double> UserDefaults::doubleForKey(const std::string& key) const {
    auto value = lookup(key);
    return value && value->type == StoredType::number ? std::optional<double>(value->number) : std::nullopt;
}

std::optional<StoredType> UserDefaults::typeForKey(const std::string& key) const {
    auto value = lookup(key);
    return value ? std::optional<StoredType>(value->type) : std::nullopt;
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
