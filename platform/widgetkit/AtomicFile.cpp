#include "AtomicFile.h"

#include "platform/foundation/FileDescriptor.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* temporaryMarker = ".tmp-";

std::runtime_error failure(const std::string& what, const std::filesystem::path& path) {
    return std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

void syncFile(const std::filesystem::path& path, int flags) {
    int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        throw failure("cannot open", path);
    bool synced = fsync(fd) == 0;
    close(fd);
    if (!synced)
        throw failure("cannot sync", path);
}

} // namespace

std::filesystem::path temporaryPathBeside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    auto path = target;
    path += temporaryMarker + std::to_string(getpid()) + "-" + std::to_string(counter++);
    return path;
}

void commitTemporaryFile(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    try {
        syncFile(temporary, O_RDONLY);
        if (std::rename(temporary.c_str(), target.c_str()) != 0)
            throw failure("cannot replace", target);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
    // The rename itself is on disk only once the folder is.
    auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    try {
        syncFile(folder, O_RDONLY | O_DIRECTORY);
    } catch (const std::runtime_error&) {
        // The new content is in place; a folder that cannot be synced only weakens durability.
    }
}

void writeFileAtomically(const std::filesystem::path& target, const std::string& bytes) {
    auto temporary = temporaryPathBeside(target);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw failure("cannot create", temporary);
    bool written = writeAll(fd, bytes);
    close(fd);
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw failure("cannot write", temporary);
    }
    commitTemporaryFile(temporary, target);
}

void removeStaleTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        auto name = entry.path().filename().string();
        if (name.find(temporaryMarker) != std::string::npos) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

} // namespace platform
