#pragma once

#include "platform/foundation/JSON.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace platform {

// Nobody listens on the socket: its process is not running.
class LocalSocketNotListening : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sends one JSON message to the server on a Unix socket and returns its JSON reply. The whole
// exchange, from connecting to the last byte of the reply, must fit in timeout. Throws
// LocalSocketNotListening when no server is bound there, and NotificationError (hostNotAnswering) when one is
// but does not answer in time or answers nonsense.
JSON exchangeLocalMessage(const std::filesystem::path& socket, const JSON& message,
                          std::chrono::milliseconds timeout);

// A server on a Unix socket that answers one JSON message per connection, on its own thread. It
// serves its open connections side by side, so a peer that sends slowly holds up nobody else, and
// each connection has deadline to deliver its whole message and take the reply; then it is closed.
// Only processes of the same user may talk to it. A lock file beside the socket makes sure that one
// server at most owns the path; a socket left behind by a server that died is replaced.
class LocalSocketServer {
public:
    using Handler = std::function<JSON(const JSON& message)>;

    // Throws NotificationError (hostNotAnswering) when another server owns the path or the socket
    // cannot be made.
    LocalSocketServer(std::filesystem::path socket, Handler handler, std::chrono::milliseconds deadline);
    ~LocalSocketServer();
    LocalSocketServer(const LocalSocketServer&) = delete;
    LocalSocketServer& operator=(const LocalSocketServer&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Connections served at once; further peers wait in the listen queue until one ends.
    static constexpr std::size_t maximumConnections = 32;

private:
    struct Connection;

    void serve();
    void accept(std::vector<Connection>& connections);
    // Moves one connection on as far as its socket allows; false once it is finished.
    bool advance(Connection& connection);
    std::string answer(const std::string& message);

    std::filesystem::path path_;
    Handler handler_;
    std::chrono::milliseconds deadline_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace platform
