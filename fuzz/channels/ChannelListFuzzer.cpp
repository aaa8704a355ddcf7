// Feeds arbitrary bytes to the decoder of the stored channel list. A DecodingError is the expected
// answer to bad input; a list that decodes must encode and decode again to equal records.
#include "core/YouTubeChannel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        auto channels = tallyfern::decodeChannels(bytes);
        if (tallyfern::decodeChannels(tallyfern::encodeChannels(channels)) != channels)
            std::abort();
    } catch (const platform::DecodingError&) {
    }
    return 0;
}
