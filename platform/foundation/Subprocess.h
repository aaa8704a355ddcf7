#pragma once

#include <string>
#include <vector>

namespace platform {

// How a program started from an argument vector ended.
struct SubprocessResult {
    bool started = false;
    int status = -1; // as waitpid reports it
    std::string output;

    // Started, ended normally and exited 0.
    bool succeeded() const;
};

// Starts a program with posix_spawnp from an argument vector, never through a shell, and waits for
// it. Its standard output is captured when asked for (at most 64 KiB); otherwise it and standard
// error go to /dev/null so a helper's chatter does not mix with ours.
SubprocessResult runSubprocess(const std::vector<std::string>& arguments, bool captureOutput = false);

// Whether `name` is an executable file in one of the folders of PATH.
bool isProgramOnPath(const std::string& name);

} // namespace platform
