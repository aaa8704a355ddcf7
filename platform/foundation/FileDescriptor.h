#pragma once

#include <string>
#include <unistd.h>

namespace platform {

// A file descriptor that closes itself (which also drops any lock held through it).
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// Writes every byte to a file descriptor, going on after interrupted or partial writes.
bool writeAll(int fd, const std::string& bytes);
// Sends every byte over a socket without raising SIGPIPE when the peer has gone.
bool sendAll(int fd, const std::string& bytes);
// Reads a file descriptor to its end (or to the first error).
std::string readAll(int fd);

} // namespace platform
