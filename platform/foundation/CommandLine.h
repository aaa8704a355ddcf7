#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

// Bad arguments: reported in one line, exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs a program's work and gives the shell its exit code: the work's own, 2 with one line and a
// pointer to --help for a UsageError, 1 with one line for any other failure; never a trace.
int runCommandLine(const std::string& program, const std::function<int()>& work);

} // namespace platform
