#include "SharedStateFile.h"

#include "NotificationError.h"
#include "platform/foundation/FileDescriptor.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// Holds the exclusive lock for the lifetime of the object.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw NotificationError(NotificationError::Code::storageFailed, std::strerror(errno));
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                int error = errno;
                ::close(fd_);
                throw NotificationError(NotificationError::Code::storageFailed, std::strerror(error));
            }
        }
    }
    ~FileLock() { ::close(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// The documents are small lists; anything larger was not written here and is not worth reading.
constexpr std::uintmax_t largestDocument = 16 * 1024 * 1024;

std::filesystem::path temporarySibling(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    return path.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

} // namespace

SharedStateFile::SharedStateFile(std::filesystem::path path) : path_(std::move(path)) {}

JSON SharedStateFile::read() const {
    std::error_code error;
    auto size = std::filesystem::file_size(path_, error);
    if (error || size > largestDocument)
        return nullptr;
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    try {
        return parseJSON(text.str());
    } catch (const DecodingError&) {
        return nullptr;
    }
}

void SharedStateFile::update(const std::function<void(JSON&)>& change) const {
    std::error_code ignored;
    std::filesystem::create_directories(path_.parent_path(), ignored);
    FileLock lock(path_.string() + ".lock");
    JSON document = read();
    change(document);
    Data bytes;
    try {
        bytes = encodeJSON(document);
    } catch (const EncodingError& encoding) {
        // The stored document stays as it was rather than become one no reader accepts.
        throw NotificationError(NotificationError::Code::storageFailed, encoding.description());
    }

    auto temporary = temporarySibling(path_);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw NotificationError(NotificationError::Code::storageFailed, std::strerror(errno));
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), path_.c_str()) != 0) {
        if (ok)
            error = errno;
        ::unlink(temporary.c_str());
        throw NotificationError(NotificationError::Code::storageFailed, std::strerror(error));
    }
}

} // namespace platform
