// Feeds arbitrary bytes to the decoder of the object cache's entry files. A DecodingError is the
// expected answer to bad input; an entry that decodes must write back and read again unchanged.
#include "platform/cache/CacheEntry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        auto entry = platform::CacheEntry::decode(bytes);
        auto again = platform::CacheEntry::decode(entry.encode());
        if (again.key != entry.key || again.value != entry.value || again.expires != entry.expires)
            std::abort();
    } catch (const platform::DecodingError&) {
    }
    return 0;
}
