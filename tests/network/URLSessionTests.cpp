#include "platform/foundation/Cancellation.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/JSON.h"
#include "platform/network/URLSession.h"
#include "tests/support/SampleAPI.h"

#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

URL url(const std::string& text) {
    return *URL::string(text);
}

URLError::Code errorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const URLError& error) {
        return error.errorCode();
    }
    ADD_FAILURE() << "expected a URLError";
    return URLError::unknown;
}

// A loopback server that plays a script on each connection it accepts, one connection at a time,
// for the replies the sample API does not give: kept-alive connections that die, bodies of a
// chosen size. It counts the requests it reads.
class ScriptedServer {
public:
    // The script gets the connection, its number (from 0) and the server to read requests with.
    using Script = std::function<void(int connection, int number, ScriptedServer& server)>;

    explicit ScriptedServer(Script script) : script_(std::move(script)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 8) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on loopback");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            for (int number = 0;; ++number) {
                int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0)
                    return;
                script_(connection, number, *this);
                close(connection);
            }
        });
    }
    ~ScriptedServer() {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }

    URL url() const {
        return platform::URL::string("http://127.0.0.1:" + std::to_string(port_) + "/").value();
    }
    int requests() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(connections_.size());
    }
    // The number of the connection each request came on.
    std::vector<int> connectionsOfRequests() const {
        std::lock_guard lock(mutex_);
        return connections_;
    }

    // Reads one request head (the client sends no bodies here) and counts it; false when the
    // client closed first.
    bool readRequest(int connection, int number) {
        std::string head;
        char c;
        while (head.find("\r\n\r\n") == std::string::npos) {
            if (recv(connection, &c, 1, 0) != 1)
                return false;
            head.push_back(c);
        }
        std::lock_guard lock(mutex_);
        connections_.push_back(number);
        return true;
    }

    // Blocks until the client closes its end.
    static void waitForClose(int connection) {
        char buffer[256];
        while (recv(connection, buffer, sizeof buffer, 0) > 0) {
        }
    }

private:
    Script script_;
    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<int> connections_;
    std::thread thread_;
};

class URLSessionTest : public testing::Test {
protected:
    tftest::SampleAPI api;

    // A statistics request the sample API counts under "statistics".
    URL statisticsURL() const {
        return url(api.baseURL() +
                   "channels?part=statistics&id=UCFBmANGxCWPEhjRhvqcitqB&key=" + api.apiKey());
    }
};

} // namespace

TEST(URLSessionRules, PlainHTTPGoesOnlyToThisMachine) {
    struct Case {
        const char* host;
        bool loopback;
    };
    for (auto [host, loopback] : std::initializer_list<Case>{{"localhost", true},
                                                             {"LOCALHOST", true},
                                                             {"127.0.0.1", true},
                                                             {"127.8.9.10", true},
                                                             {"[::1]", true},
                                                             {"[::ffff:127.0.0.1]", true},
                                                             {"128.0.0.1", false},
                                                             {"10.0.0.1", false},
                                                             {"[::2]", false},
                                                             {"localhost.example.com", false},
                                                             {"example.com", false},
                                                             {"", false}})
        EXPECT_EQ(isLoopbackHost(host), loopback) << host;
}

TEST(URLSessionRules, RefusesWithoutConnectingWhatItMayNotLoad) {
    // 192.0.2.1 is a documentation address: a connection attempt would hang until the time-out,
    // so a prompt refusal shows that none was made.
    struct Case {
        const char* address;
        URLError::Code code;
    };
    for (auto [address, code] : std::initializer_list<Case>{
             {"http://192.0.2.1/youtube/v3/channels", URLError::secureConnectionRequired},
             {"http://example.com/", URLError::secureConnectionRequired},
             {"ftp://192.0.2.1/file", URLError::unsupportedURL},
             {"file:///etc/passwd", URLError::unsupportedURL},
         }) {
        URLRequest request(url(address), URLRequest::CachePolicy::useProtocolCachePolicy, 30);
        EXPECT_EQ(errorOf([&] { URLSession::shared().data(request); }), code) << address;
    }
}

TEST_F(URLSessionTest, LoadsOverLoopbackAndReportsStatusAndFields) {
    auto [body, response] = URLSession::shared().data(statisticsURL());
    EXPECT_EQ(response.statusCode(), 200);
    EXPECT_EQ(response.value("content-type"), "application/json; charset=UTF-8");
    EXPECT_EQ(response.url(), statisticsURL());
    EXPECT_EQ(parseJSON(body)["items"][0]["statistics"]["subscriberCount"], "1284500");
}

TEST_F(URLSessionTest, AnHTTPErrorStatusIsAResponseWithItsBody) {
    auto [body, response] =
        URLSession::shared().data(url(api.baseURL() + "channels?part=snippet&id=x&key=wrong"));
    EXPECT_EQ(response.statusCode(), 400);
    EXPECT_EQ(parseJSON(body)["error"]["message"], "API key not valid. Please pass a valid API key.");
}

TEST_F(URLSessionTest, PostsBodyAndHeaders) {
    URLRequest request(url(api.origin() + "/_echo?batch=1"));
    request.httpMethod = "POST";
    request.setValue("application/json", "Content-Type");
    request.setValue("first", "X-Token");
    request.setValue("second", "x-token");
    request.httpBody = R"({"events":[{"name":"app.opened"}]})";
    auto [body, response] = URLSession::shared().data(request);
    ASSERT_EQ(response.statusCode(), 200);
    JSON echo = parseJSON(body);
    EXPECT_EQ(echo["method"], "POST");
    EXPECT_EQ(echo["body"], R"({"events":[{"name":"app.opened"}]})");
    EXPECT_EQ(echo["headers"]["Content-Type"], "application/json");
    EXPECT_EQ(echo["headers"]["x-token"], "second");
    EXPECT_FALSE(echo["headers"].contains("X-Token"));
}

TEST_F(URLSessionTest, AHeaderThatWouldStartAnotherFieldIsRefusedUnsent) {
    URLRequest request(statisticsURL());
    request.setValue("com.example\r\nX-Injected: 1", "X-Ios-Bundle-Identifier");
    EXPECT_EQ(errorOf([&] { URLSession::shared().data(request); }), URLError::badURL);
    EXPECT_EQ(api.count("total"), 0);
}

TEST_F(URLSessionTest, RedirectsAreFollowedToHTTPSOnly) {
    auto target = percentEncodeQueryValue(statisticsURL().absoluteString());
    EXPECT_EQ(errorOf([&] { URLSession::shared().data(url(api.origin() + "/_redirect?to=" + target)); }),
              URLError::secureConnectionRequired);
    EXPECT_EQ(api.count("statistics"), 0);
}

TEST_F(URLSessionTest, TheBodyIsCapped) {
    URLSession::Configuration small;
    small.maximumBodyBytes = 1000;
    URLSession session(small);
    auto avatar = url(api.origin() + "/avatars/UCFBmANGxCWPEhjRhvqcitqB.jpg?s=240");
    EXPECT_EQ(errorOf([&] { session.data(avatar); }), URLError::dataLengthExceedsMaximum);

    small.maximumBodyBytes = 1024 * 1024;
    URLSession roomy(small);
    EXPECT_GT(roomy.data(avatar).first.size(), 1000u);
}

TEST(URLSessionBodyCap, ABodyLongerThanTheRequestsCapFailsWhileItArrives) {
    // Close-delimited, so that the length is only known by counting.
    const std::string body(9 * 1024 * 1024, 'x');
    ScriptedServer server([&](int connection, int number, ScriptedServer& self) {
        if (self.readRequest(connection, number))
            platform::sendAll(connection, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
    });
    URLSession session;
    EXPECT_EQ(errorOf([&] { session.data(server.url()); }), URLError::dataLengthExceedsMaximum)
        << "the default cap is meant for pictures of a few megabytes";

    URLRequest roomy(server.url());
    roomy.maximumBodyBytes = 10 * 1024 * 1024;
    EXPECT_EQ(session.data(roomy).first.size(), body.size());

    URLSession::Configuration ceiling;
    ceiling.maximumBodyBytes = 512;
    EXPECT_EQ(errorOf([&] { URLSession(ceiling).data(roomy); }), URLError::dataLengthExceedsMaximum)
        << "the session's cap is a ceiling over the request's";
}

TEST(URLSessionBodyCap, AnAnnouncedLengthOverTheCapFailsBeforeTheBody) {
    // The server announces a body it never sends: only a check of the announced length ends the
    // request before its time-out.
    ScriptedServer server([](int connection, int number, ScriptedServer& self) {
        if (!self.readRequest(connection, number))
            return;
        platform::sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 9437184\r\n\r\n");
        ScriptedServer::waitForClose(connection);
    });
    URLRequest request(server.url(), URLRequest::CachePolicy::useProtocolCachePolicy, 30);
    EXPECT_EQ(errorOf([&] { URLSession().data(request); }), URLError::dataLengthExceedsMaximum);
}

TEST(URLSessionResend, ARequestIsNotSentAgainWhenAReusedConnectionDies) {
    // The first connection answers one request and keeps alive, then reads the second request and
    // closes without a word, as a server whose idle connection ended just then. Later connections
    // answer normally.
    ScriptedServer server([](int connection, int number, ScriptedServer& self) {
        if (!self.readRequest(connection, number))
            return;
        if (number == 0) {
            platform::sendAll(connection,
                              "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\n{}");
            self.readRequest(connection, number);
            return;
        }
        platform::sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
    });
    URLSession session;
    EXPECT_EQ(session.data(server.url()).second.statusCode(), 200);
    EXPECT_EQ(errorOf([&] { session.data(server.url()); }), URLError::networkConnectionLost);
    EXPECT_EQ(server.requests(), 2) << "the second request went out once";
    EXPECT_EQ(server.connectionsOfRequests(), (std::vector<int>{0, 0})) << "the connection was reused";

    EXPECT_EQ(session.data(server.url()).second.statusCode(), 200) << "the next request connects afresh";
}

TEST_F(URLSessionTest, BrokenRepliesAreTransportErrors) {
    struct Case {
        const char* fault;
        URLError::Code code;
    };
    for (auto [fault, code] : std::initializer_list<Case>{{"reset", URLError::networkConnectionLost},
                                                          {"truncate", URLError::networkConnectionLost},
                                                          {"garbage", URLError::badServerResponse},
                                                          {"hang", URLError::timedOut}}) {
        api.control(std::string("fault=") + fault);
        URLRequest request(statisticsURL(), URLRequest::CachePolicy::useProtocolCachePolicy, 0.5);
        EXPECT_EQ(errorOf([&] { URLSession::shared().data(request); }), code) << fault;
    }
    api.control("fault=none");
    EXPECT_EQ(URLSession::shared().data(statisticsURL()).second.statusCode(), 200);
}

TEST_F(URLSessionTest, CancellingTheTaskStopsARunningRequest) {
    api.control("fault=hang");
    CancellationToken token;
    URLError::Code code = URLError::unknown;
    std::thread loader([&] {
        CancellationToken::Scope scope(token);
        URLRequest request(statisticsURL(), URLRequest::CachePolicy::useProtocolCachePolicy, 60);
        code = errorOf([&] { URLSession::shared().data(request); });
    });
    ASSERT_TRUE(api.waitFor("statistics"));
    token.cancel();
    loader.join();
    EXPECT_EQ(code, URLError::cancelled);
}

TEST_F(URLSessionTest, WhereNothingListensOrTLSIsNotSpoken) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe); // the port is now free and nothing listens on it
    std::string closed = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    EXPECT_EQ(errorOf([&] { URLSession::shared().data(url(closed)); }), URLError::cannotConnectToHost);

    std::string plainServerOverTLS =
        "https://" + api.origin().substr(std::string("http://").size()) + "/_stats";
    EXPECT_EQ(errorOf([&] { URLSession::shared().data(url(plainServerOverTLS)); }),
              URLError::secureConnectionFailed);
}

TEST_F(URLSessionTest, ManyThreadsShareOneSession) {
    constexpr int threads = 8, each = 5;
    std::vector<std::thread> loaders;
    std::atomic<int> succeeded = 0;
    for (int t = 0; t < threads; ++t)
        loaders.emplace_back([&] {
            for (int i = 0; i < each; ++i)
                if (URLSession::shared().data(statisticsURL()).second.statusCode() == 200)
                    ++succeeded;
        });
    for (auto& loader : loaders)
        loader.join();
    EXPECT_EQ(succeeded, threads * each);
    EXPECT_EQ(api.count("statistics"), threads * each);
}

TEST(URLErrorText, DescribesWithoutTheAddress) {
    URLError error(URLError::timedOut);
    EXPECT_EQ(error.domain(), "NSURLErrorDomain");
    EXPECT_EQ(error.code(), -1001);
    EXPECT_EQ(error.localizedDescription(), "The request timed out.");
    EXPECT_STREQ(error.what(), "The request timed out.");
}
