#pragma once

#include <ctime>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <system_error>

namespace platform {

// What the stores built on SQLite do with a database that cannot be read: it is told apart from an
// empty one, kept beside the original under a name with the time, and replaced by a fresh one, so
// that nothing stored is destroyed.
struct DamagedDatabase {
    // Whether a result code means the file itself is damaged or is no database at all.
    static bool isDamage(int code) {
        int primary = code & 0xff;
        return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    }

    // Moves the database and its journal files aside: "events.sqlite" becomes
    // "events.damaged-20261215T101500Z.sqlite" (with "-wal" and "-shm" beside it when present).
    // The path the database now has, or empty when it could not be moved.
    static std::filesystem::path moveAside(const std::filesystem::path& database) {
        std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
        auto stem = database.stem().string() + ".damaged-" + stamp;
        std::filesystem::path aside;
        std::error_code error;
        for (int n = 0; n < 100; ++n) {
            aside = database.parent_path() /
                    (stem + (n ? "-" + std::to_string(n) : std::string()) + database.extension().string());
            if (!std::filesystem::exists(aside, error))
                break;
        }
        std::filesystem::rename(database, aside, error);
        if (error)
            return {};
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path from = database.string() + suffix;
            if (std::filesystem::exists(from, error))
                std::filesystem::rename(from, aside.string() + suffix, error);
        }
        return aside;
    }
};

} // namespace platform
