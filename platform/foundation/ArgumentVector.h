#pragma once

#include <string>
#include <vector>

namespace platform {

// The argv form of an argument list for posix_spawn and exec: pointers into the strings, closed by a
// null pointer. The strings must outlive it; posix_spawn does not write through the pointers.
inline std::vector<char*> argumentVector(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

} // namespace platform
