#pragma once

#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JSON.h"

#include <optional>
#include <string>

namespace platform {

// One file of the disk store: {"key": text, "expires": seconds since 1970 or null, "value": any}.
struct CacheEntry {
    std::string key;
    JSON value;
    std::optional<Date> expires;

    // Throws EncodingError for a value that JSON cannot carry unchanged.
    Data encode() const;
    // Throws DecodingError for anything but a whole entry.
    static CacheEntry decode(const Data& bytes);
};

} // namespace platform
