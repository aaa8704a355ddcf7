#include "LocalSocket.h"

#include "NotificationError.h"
#include "platform/foundation/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Messages are small JSON documents; anything larger is not ours.
constexpr std::size_t maximumMessageSize = 1 << 20;

using Code = NotificationError::Code;

sockaddr_un addressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof(address.sun_path))
        throw NotificationError(Code::hostNotAnswering, "socket path too long: " + text);
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

using Clock = std::chrono::steady_clock;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Milliseconds left until deadline, rounded up so that poll does not wake just before it.
int millisecondsUntil(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, std::numeric_limits<int>::max()));
}

void setNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Waits until fd is ready for events or the deadline passes; false on the deadline or an error.
bool waitUntilReady(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd waiting{fd, events, 0};
        int ready = ::poll(&waiting, 1, millisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

bool sendBefore(int fd, const std::string& bytes, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitUntilReady(fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

enum class Progress { more, complete, failed };

// Takes what has arrived without blocking; complete once the peer has closed its side, failed on
// an error or a message larger than any of ours.
Progress receiveAvailable(int fd, std::string& bytes) {
    char buffer[8192];
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? Progress::more : Progress::failed;
        if (n == 0)
            return Progress::complete;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maximumMessageSize)
            return Progress::failed;
    }
}

// Reads until the peer closes its side; none on the deadline, an error or an oversized message.
std::optional<std::string> receiveBefore(int fd, Clock::time_point deadline) {
    std::string bytes;
    for (;;) {
        switch (receiveAvailable(fd, bytes)) {
        case Progress::complete:
            return bytes;
        case Progress::failed:
            return std::nullopt;
        case Progress::more:
            if (!waitUntilReady(fd, POLLIN, deadline))
                return std::nullopt;
        }
    }
}

// Bounds the blocking connect; the exchange after it runs on a non-blocking socket.
void setTimeouts(int fd, std::chrono::milliseconds timeout) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
}

bool peerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

} // namespace

JSON exchangeLocalMessage(const std::filesystem::path& socket, const JSON& message,
                          std::chrono::milliseconds timeout) {
    auto address = addressOf(socket);
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        throw NotificationError(Code::hostNotAnswering, std::strerror(errno));
    auto deadline = Clock::now() + timeout;
    setTimeouts(fd.get(), timeout);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        if (error == ENOENT || error == ECONNREFUSED || error == ENOTDIR)
            throw LocalSocketNotListening(socket.string());
        throw NotificationError(Code::hostNotAnswering, std::strerror(error));
    }
    setNonBlocking(fd.get());
    if (!sendBefore(fd.get(), encodeJSON(message), deadline) || ::shutdown(fd.get(), SHUT_WR) != 0)
        throw NotificationError(Code::hostNotAnswering, "the message could not be sent");
    auto reply = receiveBefore(fd.get(), deadline);
    if (!reply || reply->empty())
        throw NotificationError(Code::hostNotAnswering, "no reply");
    try {
        return parseJSON(*reply);
    } catch (const DecodingError&) {
        throw NotificationError(Code::hostNotAnswering, "unreadable reply");
    }
}

// One peer's exchange: its message arriving, then the reply going out, all before the deadline.
struct LocalSocketServer::Connection {
    FileDescriptor fd;
    Clock::time_point deadline;
    std::string received;
    std::string reply;
    std::size_t sent = 0;
    bool replying = false;
};

LocalSocketServer::LocalSocketServer(std::filesystem::path socket, Handler handler,
                                     std::chrono::milliseconds deadline)
    : path_(std::move(socket)), handler_(std::move(handler)), deadline_(deadline) {
    auto address = addressOf(path_);
    lockFd_ = ::open((path_.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0)
        throw NotificationError(Code::hostNotAnswering, std::strerror(errno));
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        throw NotificationError(Code::hostNotAnswering,
                                "another process already listens on " + path_.string());
    }
    auto fail = [this](const std::string& what) {
        int error = errno;
        for (int fd : {listenFd_, wakeFds_[0], wakeFds_[1], lockFd_})
            if (fd >= 0)
                ::close(fd);
        throw NotificationError(Code::hostNotAnswering, what + ": " + std::strerror(error));
    };
    // Holding the lock means any socket file there is a leftover of a server that has gone.
    ::unlink(path_.c_str());
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        fail("socket");
    if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        fail("bind " + path_.string());
    ::chmod(path_.c_str(), 0600);
    if (::listen(listenFd_, 16) != 0)
        fail("listen");
    if (::pipe2(wakeFds_, O_CLOEXEC) != 0)
        fail("pipe");
    thread_ = std::thread([this] { serve(); });
}

LocalSocketServer::~LocalSocketServer() {
    char byte = 0;
    while (::write(wakeFds_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    ::unlink(path_.c_str());
    for (int fd : {listenFd_, wakeFds_[0], wakeFds_[1], lockFd_})
        ::close(fd);
}

void LocalSocketServer::serve() {
    std::vector<Connection> connections;
    std::vector<pollfd> fds;
    for (;;) {
        auto now = Clock::now();
        std::erase_if(connections,
                      [now](const Connection& connection) { return connection.deadline <= now; });
        fds.assign({{wakeFds_[0], POLLIN, 0}, {listenFd_, 0, 0}});
        if (connections.size() < maximumConnections)
            fds[1].events = POLLIN;
        int wait = -1;
        for (const auto& connection : connections) {
            fds.push_back(
                {connection.fd.get(), static_cast<short>(connection.replying ? POLLOUT : POLLIN), 0});
            int left = millisecondsUntil(connection.deadline);
            wait = wait < 0 ? left : std::min(wait, left);
        }
        if (::poll(fds.data(), fds.size(), wait) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents != 0)
            return;
        // Connections first: the ones accepted now have nothing to report yet and no pollfd.
        std::size_t kept = 0;
        for (std::size_t index = 0; index < connections.size(); ++index) {
            bool ready = fds[index + 2].revents != 0;
            if (ready && !advance(connections[index]))
                continue;
            if (kept != index)
                connections[kept] = std::move(connections[index]);
            ++kept;
        }
        connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(kept), connections.end());
        if (fds[1].revents & POLLIN)
            accept(connections);
    }
}

void LocalSocketServer::accept(std::vector<Connection>& connections) {
    int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0)
        return;
    FileDescriptor fd(client);
    if (!peerIsSameUser(client))
        return;
    connections.push_back(Connection{std::move(fd), Clock::now() + deadline_, {}, {}, 0, false});
}

bool LocalSocketServer::advance(Connection& connection) {
    if (!connection.replying) {
        switch (receiveAvailable(connection.fd.get(), connection.received)) {
        case Progress::more:
            return true;
        case Progress::failed:
            return false;
        case Progress::complete:
            connection.reply = answer(connection.received);
            connection.replying = true;
        }
    }
    while (connection.sent < connection.reply.size()) {
        ssize_t n = ::send(connection.fd.get(), connection.reply.data() + connection.sent,
                           connection.reply.size() - connection.sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0)
            return false;
        connection.sent += static_cast<std::size_t>(n);
    }
    return false;
}

std::string LocalSocketServer::answer(const std::string& message) {
    JSON reply;
    try {
        reply = handler_(parseJSON(message));
    } catch (const NotificationError& error) {
        reply = {{"error", {{"domain", error.domain()}, {"code", error.code()}, {"detail", error.detail()}}}};
    } catch (const Error& error) {
        reply = {{"error",
                  {{"domain", error.domain()},
                   {"code", error.code()},
                   {"description", error.localizedDescription()}}}};
    } catch (const std::exception& error) {
        reply = {{"error", {{"domain", "unknown"}, {"code", 0}, {"description", error.what()}}}};
    }
    return encodeJSON(reply);
}

} // namespace platform
