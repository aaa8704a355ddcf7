#include "YouTubeService.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Formatters.h"
#include "platform/foundation/UTF8.h"
#include "platform/network/URLSession.h"

#include <algorithm>
#include <cstdint>

namespace tallyfern {

using platform::percentEncodeQueryValue;

namespace {

[[maybe_unused]] constexpr const char* searchPath = "search?part=snippet&q=";
[[maybe_unused]] constexpr const char* searchSuffix = "&type=channel&maxResults=50";
constexpr const char* channelByIdPath = "channels?part=snippet&id=";
[[maybe_unused]] constexpr const char* channelByHandlePath = "channels?part=snippet&forHandle=";
constexpr const char* statisticsPath = "channels?part=statistics&id=";
constexpr double requestTimeout = 60;
// A reply of 50 search results is some tens of kilobytes; anything far larger is no reply of the
// API's, and decoding it would cost many times its size in memory.
constexpr std::size_t maximumReplyBytes = 1024 * 1024;

std::string withoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

#if !TALLYFERN_WIDGET_EXTENSION

// Tab and the Unicode space separators (general category Zs); line breaks are not among them.
bool isWhitespace(std::uint32_t c) {
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string trimmedQuery(const std::string& query) {
    // Forward to the first code point that is not white space.
    std::size_t start = 0;
    while (start < query.size()) {
        auto [c, length, wellFormed] = platform::decodeUTF8(query, start);
        if (!isWhitespace(c))
            break;
        start += length;
    }
    // Back from the end: find each code point's first byte, then test it.
    std::size_t end = query.size();
    while (end > start) {
        std::size_t first = end - 1;
        while (first > start && (static_cast<unsigned char>(query[first]) & 0xC0) == 0x80)
            --first;
        auto [c, length, wellFormed] = platform::decodeUTF8(query, first);
        if (first + length != end || !isWhitespace(c))
            break;
        end = first;
    }
    return query.substr(start, end - start);
}

bool looksLikeChannelId(const std::string& text) {
    return text.rfind("UC", 0) == 0 && platform::UnicodeText::characterCount(text) == 24;
}

Channel searchRow(const YouTubeChannel& record) {
    Channel channel;
    channel.channelId = record.channelId;
    channel.channelName = record.channelName;
    channel.profileImage = record.profileImage;
    return channel;
}

#endif

} // namespace

YouTubeService::YouTubeService() : baseUrl_(platform::Bundle::main()->setting("TALLYFERN_API_BASE_URL")) {
    try {
        storage_ = std::make_unique<platform::ObjectStorage>(
            platform::DiskConfig{cacheName, cacheExpiry, std::nullopt}, platform::MemoryConfig{cacheExpiry});
    } catch (const std::exception&) {
        // Without a cache every fetch goes to the network.
    }
}

platform::URL YouTubeService::makeURL(const std::string& path) const {
    auto url = platform::URL::string(
        baseUrl_ + path +
        "&key=" + percentEncodeQueryValue(platform::Bundle::main()->setting("TALLYFERN_API_KEY")));
    if (!url)
        throw TallyfernError(TallyfernError::invalidURL);
    return *url;
}

platform::Data YouTubeService::fetchReply(const std::string& path) {
    platform::URLRequest request(makeURL(path), platform::URLRequest::CachePolicy::useProtocolCachePolicy,
                                 requestTimeout);
    request.maximumBodyBytes = maximumReplyBytes;
    request.setValue(platform::Bundle::main()->bundleIdentifier().value_or(""), "X-Ios-Bundle-Identifier");
    auto [body, response] = platform::URLSession::shared().data(request);
    if (response.statusCode() > 399)
        throw TallyfernError(TallyfernError::serverError);
    return std::move(body);
}

std::pair<std::string, std::string> YouTubeService::fetchStatistics(const std::string& channelId) {
    auto items = fetchItems<Statistics>(statisticsPath + percentEncodeQueryValue(channelId));
    if (items.empty())
        throw TallyfernError(TallyfernError::channelNotfound);
    return {items.front().subscriberCount, items.front().viewCount};
}

YouTubeChannel YouTubeService::channelRecord(const ChannelID& channel) {
    auto [subscribers, views] = fetchStatistics(channel.channelId);
    YouTubeChannel record;
    record.channelName = channel.channelName;
    record.profileImage = channel.profileImage;
    record.subCount = subscribers;
    record.viewCount = views;
    record.channelId = channel.channelId;
    return record;
}

YouTubeChannel YouTubeService::fetchChannel(const std::string& channelId) {
    if (storage_) {
        try {
            storage_->removeExpiredObjects();
        } catch (const platform::StorageError&) {
            // A failed sweep leaves expired entries, which the lookup still treats as misses.
        }
    }
    std::string key = withoutSpaces(channelId);
    if (storage_) {
        try {
            auto cached = YouTubeChannel::decode(storage_->object(key));
            if (cached.viewCount)
                return cached;
        } catch (const platform::StorageError&) {
        } catch (const platform::DecodingError&) {
        }
    }
    auto items = fetchItems<ChannelID>(channelByIdPath + percentEncodeQueryValue(key));
    if (items.empty())
        throw TallyfernError(TallyfernError::channelNotfound);
    auto record = channelRecord(items.front());
    if (storage_)
        storage_->setObject(record.encode(), key);
    return record;
}

#if !TALLYFERN_WIDGET_EXTENSION

YouTubeChannel YouTubeService::fetchChannelByHandle(const std::string& handle) {
    auto items = fetchItems<ChannelID>(channelByHandlePath + percentEncodeQueryValue(withoutSpaces(handle)));
    if (items.empty())
        throw TallyfernError(TallyfernError::channelNotfound);
    return channelRecord(items.front());
}

std::vector<Channel> YouTubeService::search(const std::string& query) {
    std::string trimmed = trimmedQuery(query);
    if (looksLikeChannelId(trimmed))
        return {searchRow(fetchChannel(trimmed))};
    if (trimmed.rfind("@", 0) == 0)
        return {searchRow(fetchChannelByHandle(trimmed))};

    auto items = fetchItems<Channel>(searchPath + percentEncodeQueryValue(query) + searchSuffix);
    if (!items.empty())
        return items;
    try {
        return {searchRow(fetchChannelByHandle(trimmed))};
    } catch (...) {
        throw TallyfernError(TallyfernError::channelNotfound);
    }
}

#endif

} // namespace tallyfern
