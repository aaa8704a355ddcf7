#pragma once

#include <string>

namespace platform {

// Escapes the five characters that markup gives meaning to, so that text stays text. The form of
// the apostrophe differs between readers: XML-style markup takes "&apos;", HTML "&#39;".
std::string escapeMarkup(const std::string& text, const char* apostrophe = "&apos;");

} // namespace platform
