#include "tests/support/LoopbackServer.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/WholeNumber.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tftest {

namespace {

std::string lowercased(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

using platform::sendAll;

} // namespace

LoopbackServer::LoopbackServer(std::map<std::string, Reply> routes) : routes_(std::move(routes)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::respondWith(int status) {
    std::lock_guard lock(mutex_);
    defaultReply_.status = status;
}

int LoopbackServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(requests_.size());
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackServer::serve() {
    for (;;) {
        int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        handle(connection);
        close(connection);
    }
}

void LoopbackServer::handle(int connection) {
    std::string received;
    char buffer[4096];
    auto readMore = [&] {
        pollfd ready{connection, POLLIN, 0};
        if (poll(&ready, 1, 10'000) <= 0)
            return false;
        ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        received.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    std::size_t headerEnd;
    while ((headerEnd = received.find("\r\n\r\n")) == std::string::npos)
        if (!readMore())
            return;

    Request request;
    std::size_t lineEnd = received.find("\r\n");
    std::string requestLine = received.substr(0, lineEnd);
    request.method = requestLine.substr(0, requestLine.find(' '));
    request.path =
        requestLine.substr(request.method.size() + 1, requestLine.rfind(' ') - request.method.size() - 1);
    for (std::size_t start = lineEnd + 2; start < headerEnd;) {
        std::size_t end = received.find("\r\n", start);
        std::string line = received.substr(start, end - start);
        if (auto colon = line.find(':'); colon != std::string::npos)
            request.headers[lowercased(line.substr(0, colon))] =
                line.substr(line.find_first_not_of(' ', colon + 1));
        start = end + 2;
    }
    if (lowercased(request.headers["expect"]) == "100-continue")
        sendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n");
    auto length = request.headers.count("content-length")
                      ? platform::parseWholeNumber<std::size_t>(request.headers["content-length"])
                      : std::optional<std::size_t>(0);
    if (!length)
        return;
    while (received.size() < headerEnd + 4 + *length)
        if (!readMore())
            return;
    request.body = received.substr(headerEnd + 4, *length);

    Reply reply;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        auto route = routes_.find(request.path);
        reply = route != routes_.end() ? route->second : defaultReply_;
    }
    sendAll(connection, "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\nContent-Type: " +
                            reply.contentType + "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                            "\r\nConnection: close\r\n\r\n" + reply.body);
}

} // namespace tftest
