#include "URLRequest.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool sameField(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

void URLRequest::setValue(const std::string& value, const std::string& field) {
    std::erase_if(headers_, [&](const auto& header) { return sameField(header.first, field); });
    headers_.emplace_back(field, value);
}

void URLRequest::addValue(const std::string& value, const std::string& field) {
    headers_.emplace_back(field, value);
}

std::optional<std::string> URLRequest::value(const std::string& field) const {
    for (const auto& [name, value] : headers_)
        if (sameField(name, field))
            return value;
    return std::nullopt;
}

} // namespace platform
