#include "CacheEntry.h"

namespace platform {

Data CacheEntry::encode() const {
    JSON entry = JSON::object();
    entry["key"] = key;
    entry["expires"] = expires ? JSON(expires->timeIntervalSince1970) : JSON(nullptr);
    entry["value"] = value;
    return encodeJSON(entry);
}

CacheEntry CacheEntry::decode(const Data& bytes) {
    JSON entry = parseJSON(bytes);
    KeyedDecoder decoder(entry);
    CacheEntry result{decoder.decodeString("key"), decoder.decodeValue("value"), std::nullopt};
    if (decoder.contains("expires") && !entry["expires"].is_null())
        result.expires = Date{decoder.decodeDouble("expires")};
    return result;
}

} // namespace platform
