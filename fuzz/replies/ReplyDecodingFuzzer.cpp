// Feeds arbitrary bytes to the decoders of the YouTube Data API's replies. A DecodingError is the
// expected answer to bad input; any other exception, a crash or a sanitizer report is a finding.
#include "core/APIRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template <class T> void decode(const std::string& bytes) {
    try {
        auto reply = tallyfern::Response<T>::decode(bytes);
        if (reply.items)
            for (const auto& item : *reply.items)
                if (item.id == platform::UUID())
                    std::abort();
    } catch (const platform::DecodingError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    decode<tallyfern::Channel>(bytes);
    decode<tallyfern::ChannelID>(bytes);
    decode<tallyfern::Statistics>(bytes);
    // Every reference is longer than the text it stands for.
    if (tallyfern::decodeCharacterReferences(bytes).size() > bytes.size())
        std::abort();
    return 0;
}
