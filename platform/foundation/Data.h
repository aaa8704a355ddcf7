#pragma once

#include <string>

namespace platform {

// Raw bytes. A std::string holds any byte sequence and converts freely to the C APIs we call.
using Data = std::string;

} // namespace platform
