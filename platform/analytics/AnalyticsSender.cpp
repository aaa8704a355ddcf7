/*
 * Sends one batch over HTTP and judges whether the server took it. The address gets a verbose flag
 * and the batch goes out as a JSON POST. Only a 2xx reply whose body parses to an object with an
 * integer status of 1 counts as taken.
 */
#include "AnalyticsSender.h"

#include "platform/foundation/JSON.h"
#include "platform/network/URLSession.h"

namespace platform {

namespace {

bool acceptedReply(const Data& body) {
    try {
        JSON reply = parseJSON(body);
        auto status = reply.is_object() ? reply.find("status") : reply.end();
        return status != reply.end() && status->is_number_integer() && status->get<int>() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool HTTPAnalyticsSender::send(const std::string& serverURL, const Data& batch) {
    // An address without a query gets "?verbose=1"; one that already has a query gets
    // "&verbose=1".
    auto url = URL::string(serverURL + (serverURL.find('?') == std::string::npos ? "?" : "&") + "verbose=1");
    if (!url)
        return false;
    URLRequest request(*url, URLRequest::CachePolicy::reloadIgnoringLocalCacheData, timeoutInterval);
    request.httpMethod = "POST";
    request.httpBody = batch;
    request.maximumBodyBytes = maximumReplyBytes;
    request.setValue("application/json", "Content-Type");
    request.setValue("application/json", "Accept");
    try {
        auto [body, response] = URLSession::shared().data(request);
        return response.statusCode() >= 200 && response.statusCode() < 300 && acceptedReply(body);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace platform
