#include "LocalSocket.h"

#include "NotificationError.h"
#include "platform/foundation/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

void setTimeouts(int fd, std::chrono::milliseconds timeout) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
}

// Reads until the peer closes its side; none on a time-out, an error or an oversized message.
std::optional<std::string> receiveAll(int fd) {
    std::string bytes;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maximumMessageSize)
            return std::nullopt;
    }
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
    setTimeouts(fd.get(), timeout);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        if (error == ENOENT || error == ECONNREFUSED || error == ENOTDIR)
            throw LocalSocketNotListening(socket.string());
        throw NotificationError(Code::hostNotAnswering, std::strerror(error));
    }
    if (!sendAll(fd.get(), encodeJSON(message)) || ::shutdown(fd.get(), SHUT_WR) != 0)
        throw NotificationError(Code::hostNotAnswering, "the message could not be sent");
    auto reply = receiveAll(fd.get());
    if (!reply || reply->empty())
        throw NotificationError(Code::hostNotAnswering, "no reply");
    try {
        return parseJSON(*reply);
    } catch (const DecodingError&) {
        throw NotificationError(Code::hostNotAnswering, "unreadable reply");
    }
}

LocalSocketServer::LocalSocketServer(std::filesystem::path socket, Handler handler,
                                     std::chrono::milliseconds timeout)
    : path_(std::move(socket)), handler_(std::move(handler)), timeout_(timeout) {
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
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        FileDescriptor guard(client);
        answer(client);
    }
}

void LocalSocketServer::answer(int client) {
    setTimeouts(client, timeout_);
    if (!peerIsSameUser(client))
        return;
    auto bytes = receiveAll(client);
    if (!bytes)
        return;
    JSON reply;
    try {
        reply = handler_(parseJSON(*bytes));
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
    sendAll(client, encodeJSON(reply));
}

} // namespace platform
