#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// Files of the host state that must be whole whenever anyone looks, even after a kill: the content
// goes to a temporary file beside the target, is synced, and then replaces the target by rename.

// A temporary path beside the target, unique to this process and call.
std::filesystem::path temporaryPathBeside(const std::filesystem::path& target);

// Syncs a written temporary file and renames it over the target. Throws std::runtime_error; the
// temporary file is removed on failure.
void commitTemporaryFile(const std::filesystem::path& temporary, const std::filesystem::path& target);

// Writes bytes to the target through a temporary file. Throws std::runtime_error.
void writeFileAtomically(const std::filesystem::path& target, const std::string& bytes);

// Removes temporary files left beside targets in a folder by processes that were killed.
void removeStaleTemporaryFiles(const std::filesystem::path& folder);

} // namespace platform
