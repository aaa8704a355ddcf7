#include "MarkupEscaping.h"

namespace platform {

std::string escapeMarkup(const std::string& text, const char* apostrophe) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += apostrophe;
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace platform
