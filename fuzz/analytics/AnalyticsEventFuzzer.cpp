// Feeds arbitrary bytes, as one stored row of the analytics queue, to its decoder. A DecodingError
// or no event is the expected answer to bad input; an event that decodes must encode and decode
// again unchanged.
#include "platform/analytics/AnalyticsEvent.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        auto event = platform::AnalyticsEvent::fromJSON(platform::parseJSON(bytes));
        if (!event)
            return 0;
        auto again =
            platform::AnalyticsEvent::fromJSON(platform::parseJSON(platform::encodeJSON(event->json())));
        if (!again || again->json() != event->json())
            std::abort();
    } catch (const platform::DecodingError&) {
    }
    return 0;
}
