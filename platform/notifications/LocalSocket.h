#pragma once

#include "platform/foundation/JSON.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>

namespace platform {

// Nobody listens on the socket: its process is not running.
class LocalSocketNotListening : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sends one JSON message to the server on a Unix socket and returns its JSON reply. Every step
// is bounded by timeout. Throws LocalSocketNotListening when no server is bound there, and
// NotificationError (hostNotAnswering) when one is but does not answer in time or answers nonsense.
JSON exchangeLocalMessage(const std::filesystem::path& socket, const JSON& message,
                          std::chrono::milliseconds timeout);

// A server on a Unix socket that answers one JSON message per connection, one connection at a
// time, on its own thread. Only processes of the same user may talk to it. A lock file beside the
// socket makes sure that one server at most owns the path; a socket left behind by a server that
// died is replaced.
class LocalSocketServer {
public:
    using Handler = std::function<JSON(const JSON& message)>;

    // Throws NotificationError (hostNotAnswering) when another server owns the path or the socket
    // cannot be made.
    LocalSocketServer(std::filesystem::path socket, Handler handler, std::chrono::milliseconds timeout);
    ~LocalSocketServer();
    LocalSocketServer(const LocalSocketServer&) = delete;
    LocalSocketServer& operator=(const LocalSocketServer&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    void serve();
    void answer(int client);

    std::filesystem::path path_;
    Handler handler_;
    std::chrono::milliseconds timeout_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace platform
