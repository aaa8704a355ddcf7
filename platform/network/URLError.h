#pragma once

#include "platform/foundation/Error.h"

namespace platform {

// A transport failure: the request never produced a complete HTTP response. The codes follow the
// URL-loading error codes that the system's code was written against. The error never carries the
// address, which may hold a key.
class URLError : public Error {
public:
    enum Code {
        unknown = -1,
        cancelled = -999,
        badURL = -1000,
        timedOut = -1001,
        unsupportedURL = -1002,
        cannotFindHost = -1003,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        httpTooManyRedirects = -1007,
        notConnectedToInternet = -1009,
        badServerResponse = -1011,
        dataLengthExceedsMaximum = -1103,
        secureConnectionFailed = -1200,
        serverCertificateUntrusted = -1202,
        // Plain http to a host that is not this machine.
        secureConnectionRequired = -1022,
    };

    explicit URLError(Code code) : code_(code) {}

    Code errorCode() const { return code_; }
    std::string domain() const override { return "NSURLErrorDomain"; }
    int code() const override { return code_; }
    std::string localizedDescription() const override;
    std::string description() const override;

private:
    Code code_;
};

} // namespace platform
