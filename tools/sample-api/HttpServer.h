#pragma once

#include "HttpMessage.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace tallyfern::sampleapi {

// How a reply goes out: whole, or broken in one of the ways real networks break.
enum class Delivery {
    normal,
    reset,    // the connection is reset instead of answered
    truncate, // the head promises the whole body, half of it comes, then the connection closes
    hang,     // nothing is ever sent; the connection stays open until the client leaves
    garbage,  // a line that is not HTTP, then the connection closes
};

struct Reply {
    HttpResponse response;
    Delivery delivery = Delivery::normal;
    int latencyMs = 0; // waited before anything is sent
};

// An HTTP/1.1 server with persistent connections, one thread per connection, so that slow replies
// never hold up other clients.
class HttpServer {
public:
    using Handler = std::function<Reply(const HttpRequest&)>;

    // Binds and listens; returns the port (the chosen one when port is 0). Throws on failure.
    int listen(const std::string& address, int port);
    // Accepts until stop(), then closes every connection and waits for their threads.
    void serve(Handler handler);
    void stop();

private:
    void handleConnection(int fd);
    bool readMore(int fd, std::string& buffer, int& idleMs);
    bool pause(int milliseconds);
    void waitForPeerToLeave(int fd);
    void finishConnection(int fd);

    Handler handler_;
    int listenFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> connections_;
};

} // namespace tallyfern::sampleapi
