#pragma once

#include "platform/foundation/Data.h"

#include <cstddef>
#include <string>

namespace platform {

// Delivers one batch of events to the analytics server. The batch is the ingestion endpoint's
// JSON array; the project token travels inside each event.
class AnalyticsSender {
public:
    virtual ~AnalyticsSender() = default;
    // True when the server took the batch; false keeps it queued for the next flush.
    virtual bool send(const std::string& serverURL, const Data& batch) = 0;
};

// POSTs the batch to the track endpoint over the URL session as application/json, asking for
// the verbose reply ("verbose=1" added to the address). Success is a 2xx status whose body is the
// JSON object {"status": 1, ...}; everything else (a 2xx with status 0, any other status, a reply
// that is not that object, a transport error) is a failure.
class HTTPAnalyticsSender : public AnalyticsSender {
public:
    static constexpr double timeoutInterval = 30;
    // The verbose reply is a few dozen bytes.
    static constexpr std::size_t maximumReplyBytes = 64 * 1024;
    bool send(const std::string& serverURL, const Data& batch) override;
};

} // namespace platform
