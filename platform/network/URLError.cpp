#include "URLError.h"

namespace platform {

namespace {

struct CodeText {
    URLError::Code code;
    const char* name;
    const char* text;
};

const CodeText texts[] = {
    {URLError::unknown, "unknown", "An unknown error occurred."},
    {URLError::cancelled, "cancelled", "The request was cancelled."},
    {URLError::badURL, "badURL", "The request is not valid."},
    {URLError::timedOut, "timedOut", "The request timed out."},
    {URLError::unsupportedURL, "unsupportedURL", "The address uses a scheme that is not supported."},
    {URLError::cannotFindHost, "cannotFindHost", "A server with the specified host name could not be found."},
    {URLError::cannotConnectToHost, "cannotConnectToHost", "Could not connect to the server."},
    {URLError::networkConnectionLost, "networkConnectionLost", "The network connection was lost."},
    {URLError::httpTooManyRedirects, "httpTooManyRedirects", "There were too many redirects."},
    {URLError::notConnectedToInternet, "notConnectedToInternet",
     "The Internet connection appears to be offline."},
    {URLError::badServerResponse, "badServerResponse",
     "The server sent a response that could not be understood."},
    {URLError::dataLengthExceedsMaximum, "dataLengthExceedsMaximum", "The response is larger than allowed."},
    {URLError::secureConnectionFailed, "secureConnectionFailed",
     "A secure connection to the server could not be made."},
    {URLError::serverCertificateUntrusted, "serverCertificateUntrusted",
     "The certificate of the server could not be verified."},
    {URLError::secureConnectionRequired, "secureConnectionRequired",
     "A secure connection is required for this address."},
};

const CodeText& textFor(URLError::Code code) {
    for (const auto& entry : texts)
        if (entry.code == code)
            return entry;
    return texts[0];
}

} // namespace

std::string URLError::localizedDescription() const {
    return textFor(code_).text;
}

std::string URLError::description() const {
    return "URLError(" + std::to_string(code_) + " " + textFor(code_).name + ")";
}

} // namespace platform
