#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tftest {

// Overwrites, with garbage, the first page of the given table (or, for an empty table name, the
// file's header) in a SQLite database that no connection holds open, after folding its write-ahead
// log into the file. Returns the bytes of the damaged file.
std::string damageDatabase(const std::filesystem::path& database, const std::string& table);

std::string fileContents(const std::filesystem::path& file);

// The files beside `database` that keep a damaged copy of it.
std::vector<std::filesystem::path> keptAside(const std::filesystem::path& database);

} // namespace tftest
