#include "URLOpener.h"

#include "platform/foundation/ArgumentVector.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

struct Outcome {
    bool started = false;
    int status = -1;
    std::string output;
};

// Runs a program from an argument vector and waits for it. Its output is captured when asked for;
// otherwise it goes to /dev/null so an opener's chatter does not mix with ours.
Outcome run(const std::vector<std::string>& arguments, bool captureOutput) {
    Outcome outcome;
    int pipeFds[2] = {-1, -1};
    if (captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0)
        return outcome;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (captureOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    auto argv = argumentVector(arguments);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (captureOutput)
        close(pipeFds[1]);
    if (error == 0) {
        outcome.started = true;
        if (captureOutput) {
            char buffer[4096];
            for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0 || outcome.output.size() > 65536)
                    break;
                outcome.output.append(buffer, static_cast<std::size_t>(n));
            }
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        outcome.status = status;
    }
    if (captureOutput)
        close(pipeFds[0]);
    return outcome;
}

bool succeeded(const Outcome& outcome) {
    return outcome.started && WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0;
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool isSchemeName(const std::string& scheme) {
    return !scheme.empty() && std::isalpha(static_cast<unsigned char>(scheme[0])) &&
           std::all_of(scheme.begin(), scheme.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

std::optional<std::string> overrideProgram() {
    const char* value = std::getenv(URLOpener::overrideVariable);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

bool hasRegisteredHandler(const std::string& scheme) {
    auto outcome = run({"xdg-mime", "query", "default", "x-scheme-handler/" + scheme}, true);
    // It exits 0 even when there is no handler; only a printed handler counts.
    return succeeded(outcome) && std::any_of(outcome.output.begin(), outcome.output.end(),
                                             [](unsigned char c) { return !std::isspace(c); });
}

} // namespace

bool URLOpener::canOpen(const URL& url) const {
    auto scheme = lowercased(url.scheme());
    if (!isSchemeName(scheme))
        return false;
    if (scheme == "http" || scheme == "https" || scheme == "mailto")
        return true;
    if (std::any_of(ownSchemes_.begin(), ownSchemes_.end(),
                    [&](const std::string& own) { return lowercased(own) == scheme; }))
        return true;
    // A file, a script or a desktop entry could run something; the widget links of this system are
    // never those.
    if (scheme == "file" || scheme == "data" || scheme == "javascript")
        return false;
    return !overrideProgram() && hasRegisteredHandler(scheme);
}

bool URLOpener::open(const URL& url) const {
    if (!canOpen(url))
        return false;
    const auto& address = url.absoluteString();
    // An address that looks like an option would be read as one by the opener.
    if (address.empty() || address.front() == '-')
        return false;
    if (auto program = overrideProgram())
        return succeeded(run({*program, address}, false));
    auto outcome = run({"gio", "open", address}, false);
    if (outcome.started)
        return succeeded(outcome);
    return succeeded(run({"xdg-open", address}, false));
}

} // namespace platform
