#include "AnalyticsSender.h"

#include "platform/network/URLSession.h"

namespace platform {

bool HTTPAnalyticsSender::send(const std::string& serverURL, const std::string& token, const Data& batch) {
    auto url = URL::string(serverURL);
    if (!url)
        return false;
    URLRequest request(*url, URLRequest::CachePolicy::reloadIgnoringLocalCacheData, timeoutInterval);
    request.httpMethod = "POST";
    request.httpBody = batch;
    request.setValue("application/json", "Content-Type");
    request.setValue("Bearer " + token, "Authorization");
    try {
        auto [body, response] = URLSession::shared().data(request);
        return response.statusCode() >= 200 && response.statusCode() < 300;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace platform
