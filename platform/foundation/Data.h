#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace platform {

// Raw bytes. A std::string holds any byte sequence and converts freely to the C APIs we call.
using Data = std::string;

// The whole file; none when it cannot be opened.
inline std::optional<Data> contentsOfFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return Data(std::istreambuf_iterator<char>(file), {});
}

} // namespace platform
