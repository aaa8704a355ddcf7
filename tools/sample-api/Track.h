#pragma once

#include "HttpMessage.h"
#include "platform/foundation/JSON.h"

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tallyfern::sampleapi {

// The analytics ingestion endpoint, POST /track: a JSON array of events, each
// {"event", "properties": {"token", "time" (ms), "distinct_id", "$insert_id", ...}}. A batch with
// any invalid event is refused whole. Events are counted once per $insert_id, so a batch sent
// again after a lost reply adds nothing. `verbose=1` asks for {"status": 1|0, "error": ...},
// otherwise the reply is "1" or "0". Safe from any thread.
class Track {
public:
    static constexpr std::size_t largestBatch = 2000;
    static constexpr std::size_t keptEvents = 10'000;

    // An empty token accepts any token of the right form.
    explicit Track(std::string token);

    HttpResponse handle(const HttpRequest& request);
    // For /_track: {"count", "batches", "duplicates", "events": the counted events, oldest first}.
    platform::JSON summary() const;

private:
    std::string token_;
    mutable std::mutex mutex_;
    std::set<std::string> insertIds_;
    std::vector<platform::JSON> events_;
    std::size_t batches_ = 0;
    std::size_t duplicates_ = 0;
};

} // namespace tallyfern::sampleapi
