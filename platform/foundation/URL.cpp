#include "URL.h"

#include "WholeNumber.h"
#include "platform/foundation/HexDigit.h"

#include <cctype>
#include <curl/curl.h>
#include <memory>
#include <string_view>

namespace platform {

namespace {

struct CurlURL {
    CURLU* handle = curl_url();
    ~CurlURL() { curl_url_cleanup(handle); }
};

std::optional<std::string> get(CURLU* handle, CURLUPart part, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(handle, part, &value, flags) != CURLUE_OK || !value)
        return std::nullopt;
    std::string text(value);
    curl_free(value);
    return text;
}

bool isUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// The scheme of an address without an authority ("mailto:a@b.example", "app-settings:"), which
// curl does not take; empty when the text is not one.
std::string opaqueScheme(const std::string& text) {
    auto colon = text.find(':');
    if (colon == 0 || colon == std::string::npos || !std::isalpha(static_cast<unsigned char>(text[0])))
        return {};
    for (std::size_t index = 0; index < colon; ++index) {
        unsigned char c = text[index];
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    if (text.compare(colon + 1, 1, "/") == 0)
        return {};
    return text.substr(0, colon);
}

} // namespace

std::optional<URL> URL::string(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7F)
            return std::nullopt;
    CurlURL url;
    if (curl_url_set(url.handle, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        if (opaqueScheme(text).empty())
            return std::nullopt;
        return URL(text);
    }
    // Kept as written: curl only judges it, so that "scheme://host" does not gain a slash.
    if (!get(url.handle, CURLUPART_SCHEME))
        return std::nullopt;
    return URL(text);
}

URL URL::fileURL(const std::string& path) {
    return URL("file://" + path);
}

std::string URL::part(int which) const {
    CurlURL url;
    if (curl_url_set(url.handle, CURLUPART_URL, text_.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        // An address without an authority has a scheme and a path (up to its query) only.
        auto scheme = opaqueScheme(text_);
        if (which == CURLUPART_SCHEME)
            return scheme;
        if (which == CURLUPART_PATH && !scheme.empty()) {
            auto rest = text_.substr(scheme.size() + 1);
            return rest.substr(0, rest.find_first_of("?#"));
        }
        return {};
    }
    return get(url.handle, static_cast<CURLUPart>(which)).value_or("");
}

std::string URL::scheme() const {
    return part(CURLUPART_SCHEME);
}
std::string URL::host() const {
    return part(CURLUPART_HOST);
}
std::string URL::path() const {
    return part(CURLUPART_PATH);
}

std::optional<int> URL::port() const {
    auto text = part(CURLUPART_PORT);
    if (text.empty())
        return std::nullopt;
    return parseWholeNumber<int>(text);
}

std::optional<std::string> URL::query() const {
    CurlURL url;
    if (curl_url_set(url.handle, CURLUPART_URL, text_.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        auto mark = text_.find('?');
        if (mark == std::string::npos)
            return std::nullopt;
        return text_.substr(mark + 1, text_.find('#', mark) - mark - 1);
    }
    return get(url.handle, CURLUPART_QUERY);
}

std::ostream& operator<<(std::ostream& out, const URL& url) {
    return out << url.absoluteString();
}

std::optional<URLComponents> URLComponents::fromURL(const URL& url) {
    CurlURL handle;
    if (curl_url_set(handle.handle, CURLUPART_URL, url.absoluteString().c_str(), CURLU_NON_SUPPORT_SCHEME) !=
        CURLUE_OK)
        return std::nullopt;
    URLComponents components;
    components.scheme = get(handle.handle, CURLUPART_SCHEME).value_or("");
    components.host = get(handle.handle, CURLUPART_HOST).value_or("");
    components.path = get(handle.handle, CURLUPART_PATH).value_or("");
    // curl reports "/" for an address without a path; keep the address as it was written.
    const std::string& text = url.absoluteString();
    auto authority = text.find("://");
    if (authority != std::string::npos) {
        auto end = text.find_first_of("/?#", authority + 3);
        if (end == std::string::npos || text[end] != '/')
            components.path.clear();
    }
    if (auto port = get(handle.handle, CURLUPART_PORT))
        components.port = parseWholeNumber<int>(*port);
    components.percentEncodedQuery = get(handle.handle, CURLUPART_QUERY);
    return components;
}

void URLComponents::setQueryItems(const std::vector<URLQueryItem>& items) {
    std::string query;
    for (const auto& item : items) {
        if (!query.empty())
            query += "&";
        query += percentEncodeQueryValue(item.name);
        if (item.value)
            query += "=" + percentEncodeQueryValue(*item.value);
    }
    percentEncodedQuery = query;
}

std::vector<URLQueryItem> URLComponents::queryItems() const {
    std::vector<URLQueryItem> items;
    if (!percentEncodedQuery)
        return items;
    const std::string& query = *percentEncodedQuery;
    std::size_t start = 0;
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        auto pair = query.substr(start, end - start);
        auto equals = pair.find('=');
        if (equals == std::string::npos)
            items.push_back({percentDecode(pair), std::nullopt});
        else
            items.push_back({percentDecode(pair.substr(0, equals)), percentDecode(pair.substr(equals + 1))});
        start = end + 1;
    }
    return items;
}

std::optional<URL> URLComponents::url() const {
    if (scheme.empty())
        return std::nullopt;
    std::string text = scheme + "://" + host;
    if (port)
        text += ":" + std::to_string(*port);
    text += path;
    if (percentEncodedQuery)
        text += "?" + *percentEncodedQuery;
    return URL::string(text);
}

namespace {

template <class Keeps> std::string percentEncoded(const std::string& text, Keeps keeps) {
    static const char* digits = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text) {
        if (keeps(c)) {
            encoded.push_back(static_cast<char>(c));
        } else {
            encoded.push_back('%');
            encoded.push_back(digits[c >> 4]);
            encoded.push_back(digits[c & 0x0F]);
        }
    }
    return encoded;
}

} // namespace

std::string percentEncodeQueryValue(const std::string& text) {
    return percentEncoded(text, isUnreserved);
}

std::string percentEncodeForQuery(const std::string& text) {
    static constexpr std::string_view subDelimitersAndQuery = "!$&'()*+,;=:@/?";
    return percentEncoded(text, [](unsigned char c) {
        return isUnreserved(c) || subDelimitersAndQuery.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

std::string percentDecode(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
            hexDigitValue(text[i + 2]) >= 0) {
            decoded.push_back(
                static_cast<char>(hexDigitValue(text[i + 1]) << 4 | hexDigitValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

} // namespace platform
