// Feeds arbitrary bytes to the decoders of notification messages between processes: the response
// handed to a running app or in a launch argument, the delivered notification and the inbox entry.
// A DecodingError is the expected answer to bad input; what decodes must encode and decode again
// unchanged.
#include "platform/notifications/NotificationInbox.h"
#include "platform/notifications/NotificationRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template <class T> void roundTrip(const platform::JSON& value) {
    try {
        auto decoded = T::decode(value);
        if (T::decode(platform::parseJSON(platform::encodeJSON(decoded.encode()))) != decoded)
            std::abort();
    } catch (const platform::DecodingError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    platform::NotificationResponse::fromLaunchArguments(
        {"tallyfern", platform::NotificationResponse::launchArgument, bytes});
    platform::JSON message;
    try {
        message = platform::parseJSON(bytes);
    } catch (const platform::DecodingError&) {
        return 0;
    }
    roundTrip<platform::NotificationResponse>(message);
    roundTrip<platform::UserNotification>(message);
    roundTrip<platform::DeliveredNotification>(message);
    if (message.is_object() && message.contains("response"))
        roundTrip<platform::NotificationResponse>(message["response"]);
    return 0;
}
