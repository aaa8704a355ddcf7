#include "platform/foundation/Cancellation.h"
#include "platform/foundation/JSON.h"
#include "platform/network/URLSession.h"
#include "tests/support/SampleAPI.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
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
