#include "HttpServer.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/WholeNumber.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tallyfern::sampleapi {

namespace {

using platform::sendAll;

constexpr int tickMs = 100;
constexpr int idleLimitMs = 30'000;
constexpr std::size_t largestBody = 1024 * 1024;

void sendError(int fd, int status) {
    HttpResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=UTF-8";
    response.body = reasonPhrase(status) + "\n";
    sendAll(fd, response.head(false, response.body.size()) + response.body);
}

std::optional<std::size_t> contentLength(const HttpRequest& request) {
    auto text = request.header("Content-Length");
    if (!text)
        return 0;
    // Nine digits at most: no request body of this server's comes near a gigabyte.
    auto length = platform::parseWholeNumber<std::size_t>(*text);
    if (!length || text->size() > 9)
        return std::nullopt;
    return length;
}

} // namespace

int HttpServer::listen(const std::string& address, int port) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address: " + address);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(listenFd_, 256) != 0)
        throw std::runtime_error(std::string("cannot listen: ") + std::strerror(errno));
    socklen_t length = sizeof local;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&local), &length);
    return ntohs(local.sin_port);
}

void HttpServer::serve(Handler handler) {
    handler_ = std::move(handler);
    while (!stopping_) {
        pollfd waiting{listenFd_, POLLIN, 0};
        if (::poll(&waiting, 1, tickMs) <= 0)
            continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            std::lock_guard lock(mutex_);
            connections_.insert(fd);
        }
        std::thread([this, fd] { handleConnection(fd); }).detach();
    }
    ::close(listenFd_);
    std::unique_lock lock(mutex_);
    for (int fd : connections_)
        ::shutdown(fd, SHUT_RDWR);
    changed_.wait(lock, [this] { return connections_.empty(); });
}

void HttpServer::stop() {
    stopping_ = true;
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

bool HttpServer::pause(int milliseconds) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [this] { return stopping_.load(); });
}

// Waits for bytes, a tick at a time so that stop() is noticed; false when the connection is over.
bool HttpServer::readMore(int fd, std::string& buffer, int& idleMs) {
    while (!stopping_) {
        pollfd waiting{fd, POLLIN, 0};
        int ready = ::poll(&waiting, 1, tickMs);
        if (ready == 0) {
            idleMs += tickMs;
            if (idleMs >= idleLimitMs)
                return false;
            continue;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        char chunk[16 * 1024];
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
        idleMs = 0;
        return true;
    }
    return false;
}

void HttpServer::waitForPeerToLeave(int fd) {
    std::string ignored;
    int idleMs = 0;
    while (!stopping_) {
        if (!readMore(fd, ignored, idleMs) && idleMs < idleLimitMs)
            return;
        ignored.clear();
        idleMs = 0;
    }
}

void HttpServer::finishConnection(int fd) {
    // Closed under the lock, so that serve() never shuts down a number that was reused.
    std::lock_guard lock(mutex_);
    ::close(fd);
    connections_.erase(fd);
    changed_.notify_all();
}

void HttpServer::handleConnection(int fd) {
    std::string buffer;
    int idleMs = 0;
    for (;;) {
        HttpRequest request;
        std::size_t headLength = 0;
        auto parsed = parseRequestHead(buffer, request, headLength);
        if (parsed == ParseResult::incomplete) {
            if (!readMore(fd, buffer, idleMs))
                break;
            continue;
        }
        if (parsed != ParseResult::complete) {
            sendError(fd, parsed == ParseResult::tooLarge ? 431 : 400);
            break;
        }
        if (request.header("Transfer-Encoding")) {
            sendError(fd, 501);
            break;
        }
        auto length = contentLength(request);
        if (!length || *length > largestBody) {
            sendError(fd, length ? 413 : 400);
            break;
        }
        bool complete = true;
        while (complete && buffer.size() < headLength + *length)
            complete = readMore(fd, buffer, idleMs);
        if (!complete)
            break;
        request.body = buffer.substr(headLength, *length);
        buffer.erase(0, headLength + *length);

        Reply reply = handler_(request);
        if (reply.latencyMs > 0 && !pause(reply.latencyMs))
            break;
        const std::string& body = reply.response.body;
        bool keepAlive = request.keepAlive() && reply.delivery == Delivery::normal;
        std::string head = reply.response.head(keepAlive, body.size());
        if (reply.delivery == Delivery::reset) {
            linger abort{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            break;
        }
        if (reply.delivery == Delivery::hang) {
            waitForPeerToLeave(fd);
            break;
        }
        if (reply.delivery == Delivery::garbage) {
            sendAll(fd, "this is not an HTTP response\r\n\r\n");
            break;
        }
        if (reply.delivery == Delivery::truncate) {
            sendAll(fd, head + body.substr(0, body.size() / 2));
            break;
        }
        if (!sendAll(fd, request.method == "HEAD" ? head : head + body) || !keepAlive)
            break;
    }
    finishConnection(fd);
}

} // namespace tallyfern::sampleapi
