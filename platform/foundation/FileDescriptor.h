#pragma once

#include <string>

namespace platform {

// Writes every byte to a file descriptor, going on after interrupted or partial writes.
bool writeAll(int fd, const std::string& bytes);
// Sends every byte over a socket without raising SIGPIPE when the peer has gone.
bool sendAll(int fd, const std::string& bytes);
// Reads a file descriptor to its end (or to the first error).
std::string readAll(int fd);

} // namespace platform
