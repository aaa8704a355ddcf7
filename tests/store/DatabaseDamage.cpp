#include "tests/store/DatabaseDamage.h"

#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <stdexcept>

namespace tftest {

namespace {

int queryNumber(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    int number = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        number = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return number;
}

} // namespace

std::string damageDatabase(const std::filesystem::path& database, const std::string& table) {
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + database.string());
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    int pageSize = queryNumber(db, "PRAGMA page_size");
    int page = table.empty()
                   ? 1
                   : queryNumber(db, "SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'");
    sqlite3_close(db);
    if (pageSize <= 0 || page <= 0)
        throw std::runtime_error("no table " + table + " in " + database.string());
    std::filesystem::remove(database.string() + "-wal");
    std::filesystem::remove(database.string() + "-shm");
    {
        std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
        std::string garbage(static_cast<std::size_t>(table.empty() ? 100 : pageSize), '\0');
        for (std::size_t i = 0; i < garbage.size(); ++i)
            garbage[i] = static_cast<char>(i * 131 + 7);
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    return fileContents(database);
}

std::string fileContents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::filesystem::path> keptAside(const std::filesystem::path& database) {
    std::vector<std::filesystem::path> found;
    auto prefix = database.stem().string() + ".damaged-";
    for (const auto& entry : std::filesystem::directory_iterator(database.parent_path())) {
        auto name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && entry.path().extension() == database.extension())
            found.push_back(entry.path());
    }
    return found;
}

} // namespace tftest
