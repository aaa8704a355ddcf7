#pragma once

#include <string>
#include <string_view>

namespace tftest {

// The SHA-256 digest of the bytes, as 64 lowercase hexadecimal digits (what `sha256sum` prints).
std::string sha256Hex(std::string_view bytes);

} // namespace tftest
