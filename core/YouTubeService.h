#pragma once

#include "APIRecords.h"
#include "TallyfernError.h"
#include "YouTubeChannel.h"
#include "platform/cache/ObjectStorage.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/URL.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tallyfern {

// The face of the client through which the app's view model holds it.
class YouTubeServiceProtocol {
public:
    virtual ~YouTubeServiceProtocol() = default;
#if !TALLYFERN_WIDGET_EXTENSION
    virtual std::vector<Channel> search(const std::string& query) = 0;
#endif
    virtual YouTubeChannel fetchChannel(const std::string& channelId) = 0;
};

// The only client of the YouTube Data API. Every operation but makeURL blocks on the network and
// is meant for background tasks; they may run concurrently on one client. Transport errors
// (platform::URLError), decoding errors (platform::DecodingError) and cancellation pass through
// unchanged; the client's own failures are TallyfernError. Nothing is retried.
//
// The base address and the API key are the settings TALLYFERN_API_BASE_URL and TALLYFERN_API_KEY,
// read when needed; the key is never kept, printed or logged.
class YouTubeService : public YouTubeServiceProtocol {
public:
    // The cache that keeps records fetched by channel ID.
    static constexpr const char* cacheName = "Tallyfern";
    static constexpr double cacheExpiry = 120;

    // Opens the cache; when that fails the client works without one.
    YouTubeService();

#if !TALLYFERN_WIDGET_EXTENSION
    // A channel ID ("UC" and 24 characters) or an @handle is looked up directly; anything else is
    // a free-text search, falling back to a handle lookup when it finds nothing.
    std::vector<Channel> search(const std::string& query) override;
    // Not cached.
    YouTubeChannel fetchChannelByHandle(const std::string& handle);
#endif
    // The full record with fresh figures, or one fetched by the same ID less than 120 s ago.
    YouTubeChannel fetchChannel(const std::string& channelId) override;
    // Subscriber count and view count, as the API's text.
    std::pair<std::string, std::string> fetchStatistics(const std::string& channelId);
    // The base address, path, "&key=" and the key encoded as a query value; throws invalidURL when
    // that is no address.
    platform::URL makeURL(const std::string& path) const;
    // The items of the reply to path, decoded as T (empty when the reply has none). Throws
    // serverError for an HTTP status of 400 or more, without looking at the body. A reply over 1 MiB
    // fails with URLError dataLengthExceedsMaximum, before it is read to its end.
    template <class T> std::vector<T> fetchItems(const std::string& path) {
        return Response<T>::decode(fetchReply(path)).items.value_or(std::vector<T>{});
    }

    const std::string& baseUrl() const {
        return baseUrl_;
    }
    bool hasStorage() const {
        return storage_ != nullptr;
    }

private:
    platform::Data fetchReply(const std::string& path);
    YouTubeChannel channelRecord(const ChannelID& channel);

    std::string baseUrl_;
    std::unique_ptr<platform::ObjectStorage> storage_;
};

} // namespace tallyfern
