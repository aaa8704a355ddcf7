#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tftest {

// A tiny HTTP/1.1 server on 127.0.0.1 and a free port, one request per connection. It keeps every
// request it receives and answers from its routes, or with the default reply for other paths.
class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        std::string contentType = "application/json";
        std::string body = "{}";
    };
    struct Request {
        std::string method, path, body;
        std::map<std::string, std::string> headers; // names in lower case
    };

    explicit LoopbackServer(std::map<std::string, Reply> routes = {});
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path = "/") const;
    // The status of the default reply.
    void respondWith(int status);
    std::vector<Request> requests() const;
    int requestCount() const;

private:
    void serve();
    void handle(int connection);

    std::map<std::string, Reply> routes_;
    Reply defaultReply_;
    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::thread thread_;
};

} // namespace tftest
