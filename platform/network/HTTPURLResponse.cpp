#include "HTTPURLResponse.h"

#include <algorithm>
#include <cctype>

namespace platform {

std::optional<std::string> HTTPURLResponse::value(const std::string& field) const {
    for (const auto& [name, value] : headerFields_) {
        bool same = name.size() == field.size() &&
                    std::equal(name.begin(), name.end(), field.begin(), [](unsigned char x, unsigned char y) {
                        return std::tolower(x) == std::tolower(y);
                    });
        if (same)
            return value;
    }
    return std::nullopt;
}

} // namespace platform
