#pragma once

#include "HTTPURLResponse.h"
#include "URLError.h"
#include "URLRequest.h"
#include "platform/foundation/Data.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace platform {

// Blocking HTTP(S) requests on libcurl, meant to run inside background tasks. Many threads may
// use one session at once; each request runs on its own handle and they share connections, name
// lookups and TLS sessions.
//
// Rules every request follows: TLS is always verified; https goes anywhere, plain http only to
// this machine (localhost, 127.0.0.0/8, ::1); redirects are followed to https only, at most 5; the
// request's time-out bounds the whole exchange, connecting included; the body is capped by the
// request and by the session, whichever is smaller, before it arrives when its length is announced
// and while it arrives otherwise; a request is sent once: when a reused connection turns out to be
// dead, the request fails with networkConnectionLost instead of going out again, since the server
// may already have acted on it; cancelling the current task (platform::isCancelled()) stops the
// transfer.
//
// Failures to get a response throw URLError. Any HTTP status is a response, not an error.
class URLSession {
public:
    struct Configuration {
        // The ceiling over every request's own cap.
        std::size_t maximumBodyBytes = 32 * 1024 * 1024;
        int maximumRedirects = 5;
    };

    static URLSession& shared();

    URLSession();
    explicit URLSession(Configuration configuration);
    ~URLSession();
    URLSession(const URLSession&) = delete;
    URLSession& operator=(const URLSession&) = delete;

    std::pair<Data, HTTPURLResponse> data(const URLRequest& request) const;
    // A GET with the default policy, time-out and body cap, as for images.
    std::pair<Data, HTTPURLResponse> data(const URL& url) const;

    const Configuration& configuration() const { return configuration_; }

private:
    Configuration configuration_;
    struct Shared;
    std::unique_ptr<Shared> shared_;
};

// Whether plain http may go to this host: loopback names and addresses only.
bool isLoopbackHost(const std::string& host);

} // namespace platform
