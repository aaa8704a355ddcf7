#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace tftest {

// A tiny HTTP server on 127.0.0.1 and a free port, one connection at a time, each closed after its
// reply. Paths it does not know get 404.
class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        std::string contentType = "application/octet-stream";
        std::string body;
    };

    explicit LoopbackServer(std::map<std::string, Reply> routes);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const;
    int requestCount() const { return requests_; }

private:
    void serve();

    std::map<std::string, Reply> routes_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace tftest
