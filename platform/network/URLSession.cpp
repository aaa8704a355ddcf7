#include "URLSession.h"

#include "platform/foundation/Cancellation.h"
#include "platform/foundation/WholeNumber.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <curl/curl.h>
#include <mutex>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

namespace platform {

namespace {

// How long the transfer loop waits for the socket before it looks at cancellation again.
constexpr int pollMilliseconds = 50;

// OpenSSL's error strings cost half a megabyte and are never shown: failures reach the user as
// our own errors. Initialising it first without them keeps libcurl's start from loading them.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_SSL_STRINGS | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS |
                             OPENSSL_INIT_LOAD_CONFIG,
                         nullptr);
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool isLoopbackAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        auto ipv4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(ipv4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& ipv6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return IN6_IS_ADDR_LOOPBACK(&ipv6) || (IN6_IS_ADDR_V4MAPPED(&ipv6) && ipv6.s6_addr[12] == 127);
    }
    return false;
}

bool isToken(const std::string& text) {
    static const std::string punctuation = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || punctuation.find(static_cast<char>(c)) != std::string::npos;
    });
}

// Header values come from callers and may hold outside text; a line break would start a new field.
bool isFieldValue(const std::string& text) {
    return std::none_of(text.begin(), text.end(),
                        [](unsigned char c) { return c == '\r' || c == '\n' || c == 0; });
}

// What curl's callbacks see of one transfer.
struct Transfer {
    std::size_t maximumBodyBytes = 0;
    bool plainHTTP = false;
    Data body;
    std::vector<std::pair<std::string, std::string>> headers;
    int lastStatus = 0;
    bool bodyTooLarge = false;
    bool refusedAddress = false;
    bool cancelled = false;
    // A request went out and no status line has come back for it yet.
    bool awaitingResponse = false;
    bool resendRefused = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    size_t bytes = size * count;
    if (bytes > transfer.maximumBodyBytes - transfer.body.size()) {
        transfer.bodyTooLarge = true;
        return 0;
    }
    transfer.body.append(data, bytes);
    return bytes;
}

std::string trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

size_t readHeader(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    std::string line = trimmed(std::string(data, size * count));
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line starts the fields of the next response (after a redirect or 100).
        transfer.headers.clear();
        transfer.awaitingResponse = false;
        auto space = line.find(' ');
        std::string_view rest = space == std::string::npos ? "" : std::string_view(line).substr(space + 1);
        transfer.lastStatus = platform::parseWholeNumber<int>(rest.substr(0, rest.find(' '))).value_or(0);
    } else if (auto colon = line.find(':'); colon != std::string::npos && colon > 0) {
        transfer.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
    }
    return size * count;
}

int checkProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(context);
    if (isCancelled()) {
        transfer.cancelled = true;
        return 1;
    }
    return 0;
}

// Called before every request goes out on a connection. A redirect follows a response; a second
// request while the first is still unanswered is curl resending it on a fresh connection after the
// reused one died, and the server may have acted on the first (spending quota, say).
int beforeRequest(void* context, char*, char*, int, int) {
    auto& transfer = *static_cast<Transfer*>(context);
    if (transfer.awaitingResponse) {
        transfer.resendRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    transfer.awaitingResponse = true;
    return CURL_PREREQFUNC_OK;
}

// The second line of the loopback rule: even a loopback name must resolve to a loopback address.
curl_socket_t openSocket(void* context, curlsocktype, curl_sockaddr* address) {
    auto& transfer = *static_cast<Transfer*>(context);
    if (transfer.plainHTTP && !isLoopbackAddress(&address->addr)) {
        transfer.refusedAddress = true;
        return CURL_SOCKET_BAD;
    }
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

URLError::Code codeFor(CURLcode result, const Transfer& transfer, long osError) {
    if (transfer.cancelled)
        return URLError::cancelled;
    if (transfer.bodyTooLarge)
        return URLError::dataLengthExceedsMaximum;
    if (transfer.refusedAddress)
        return URLError::secureConnectionRequired;
    if (transfer.resendRefused)
        return URLError::networkConnectionLost;
    switch (result) {
    case CURLE_ABORTED_BY_CALLBACK:
        return URLError::cancelled;
    case CURLE_FILESIZE_EXCEEDED:
        return URLError::dataLengthExceedsMaximum;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return URLError::cannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return osError == ENETUNREACH || osError == ENETDOWN ? URLError::notConnectedToInternet
                                                             : URLError::cannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
        return URLError::timedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
        return URLError::serverCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        return URLError::secureConnectionFailed;
    case CURLE_TOO_MANY_REDIRECTS:
        return URLError::httpTooManyRedirects;
    // A redirect to a scheme other than https, or a reply that is not HTTP at all.
    case CURLE_UNSUPPORTED_PROTOCOL:
        return transfer.lastStatus >= 300 && transfer.lastStatus < 400 ? URLError::secureConnectionRequired
                                                                       : URLError::badServerResponse;
    case CURLE_URL_MALFORMAT:
        return URLError::badURL;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
        return URLError::badServerResponse;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return URLError::networkConnectionLost;
    default:
        return URLError::unknown;
    }
}

struct EasyHandle {
    CURL* handle = curl_easy_init();
    ~EasyHandle() { curl_easy_cleanup(handle); }
};

struct MultiHandle {
    CURLM* handle = curl_multi_init();
    ~MultiHandle() { curl_multi_cleanup(handle); }
};

struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    void append(const std::string& line) {
        if (auto* longer = curl_slist_append(list, line.c_str()))
            list = longer;
        else
            throw URLError(URLError::unknown);
    }
};

long milliseconds(double seconds) {
    return static_cast<long>(std::max(1.0, std::ceil(seconds * 1000)));
}

} // namespace

// Connections, name lookups and TLS sessions shared by every request of one session.
struct URLSession::Shared {
    CURLSH* share = curl_share_init();
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    Shared() {
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    }
    ~Shared() { curl_share_cleanup(share); }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* context) {
        static_cast<Shared*>(context)->locks.at(data).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* context) {
        static_cast<Shared*>(context)->locks.at(data).unlock();
    }
};

URLSession& URLSession::shared() {
    // Never destroyed: background tasks may still be loading while static destructors run.
    static auto* session = new URLSession();
    return *session;
}

URLSession::URLSession() : URLSession(Configuration()) {}

URLSession::URLSession(Configuration configuration) : configuration_(configuration) {
    initialiseCurlOnce();
    shared_ = std::make_unique<Shared>();
}

URLSession::~URLSession() = default;

std::pair<Data, HTTPURLResponse> URLSession::data(const URL& url) const {
    return data(URLRequest(url));
}

std::pair<Data, HTTPURLResponse> URLSession::data(const URLRequest& request) const {
    if (isCancelled())
        throw URLError(URLError::cancelled);
    std::string scheme = lowercased(request.url.scheme());
    if (scheme != "https" && scheme != "http")
        throw URLError(URLError::unsupportedURL);
    std::string host = request.url.host();
    if (host.empty())
        throw URLError(URLError::badURL);
    if (scheme == "http" && !isLoopbackHost(host))
        throw URLError(URLError::secureConnectionRequired);
    std::string method = request.httpMethod.empty() ? "GET" : request.httpMethod;
    if (!isToken(method))
        throw URLError(URLError::badURL);

    HeaderList headers;
    for (const auto& [name, value] : request.allHTTPHeaderFields()) {
        if (!isToken(name) || !isFieldValue(value))
            throw URLError(URLError::badURL);
        // curl drops a field written "Name:" with nothing after it; "Name;" sends it empty.
        headers.append(value.empty() ? name + ";" : name + ": " + value);
    }
    // Bodies go at once instead of waiting for a 100-continue that small servers never send.
    headers.append("Expect:");

    Transfer transfer;
    transfer.maximumBodyBytes = std::min(request.maximumBodyBytes, configuration_.maximumBodyBytes);
    transfer.plainHTTP = scheme == "http";

    EasyHandle easy;
    MultiHandle multi;
    if (!easy.handle || !multi.handle)
        throw URLError(URLError::unknown);
    CURL* curl = easy.handle;
    double timeout = std::isfinite(request.timeoutInterval) && request.timeoutInterval > 0
                         ? request.timeoutInterval
                         : URLRequest::defaultTimeoutInterval;

    curl_easy_setopt(curl, CURLOPT_URL, request.url.absoluteString().c_str());
    curl_easy_setopt(curl, CURLOPT_SHARE, shared_->share);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(configuration_.maximumRedirects));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // One bound for the whole exchange: connecting may take all of it, and a server that pauses
    // is waited for until then.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, milliseconds(timeout));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(timeout));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maximumBodyBytes));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, beforeRequest);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &transfer);

    if (method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        if (method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        const Data& body = request.httpBody ? *request.httpBody : Data();
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.data());
    }

    curl_multi_add_handle(multi.handle, curl);
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi.handle, &running) != CURLM_OK)
            break;
        if (!running)
            break;
        if (isCancelled()) {
            transfer.cancelled = true;
            break;
        }
        curl_multi_poll(multi.handle, nullptr, 0, pollMilliseconds, nullptr);
    }
    CURLcode result = CURLE_FAILED_INIT;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.handle, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
            result = message->data.result;
    long osError = 0;
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osError);
    curl_multi_remove_handle(multi.handle, curl);

    if (transfer.cancelled || result != CURLE_OK)
        throw URLError(codeFor(result, transfer, osError));

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    URL finalURL = (effective ? URL::string(effective) : std::nullopt).value_or(request.url);
    return {std::move(transfer.body),
            HTTPURLResponse(finalURL, static_cast<int>(status), std::move(transfer.headers))};
}

bool isLoopbackHost(const std::string& host) {
    std::string name = lowercased(host);
    if (name == "localhost" || name == "localhost.")
        return true;
    in_addr ipv4{};
    if (inet_pton(AF_INET, name.c_str(), &ipv4) == 1)
        return (ntohl(ipv4.s_addr) >> 24) == 127;
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    in6_addr ipv6{};
    if (inet_pton(AF_INET6, name.c_str(), &ipv6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&ipv6) || (IN6_IS_ADDR_V4MAPPED(&ipv6) && ipv6.s6_addr[12] == 127);
    return false;
}

} // namespace platform
