#pragma once

#include "platform/foundation/Data.h"

#include <string>

namespace platform {

// Delivers one batch of events to the analytics server.
class AnalyticsSender {
public:
    virtual ~AnalyticsSender() = default;
    // True when the server took the batch; false keeps it queued for the next flush.
    virtual bool send(const std::string& serverURL, const std::string& token, const Data& batch) = 0;
};

// POSTs the batch as JSON over the URL session, the project token in the Authorization header.
// Any 2xx status is success; everything else, and every transport error, is a failure.
class HTTPAnalyticsSender : public AnalyticsSender {
public:
    static constexpr double timeoutInterval = 30;
    bool send(const std::string& serverURL, const std::string& token, const Data& batch) override;
};

} // namespace platform
