#include "Subprocess.h"

#include "platform/foundation/ArgumentVector.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

bool SubprocessResult::succeeded() const {
    return started && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

SubprocessResult runSubprocess(const std::vector<std::string>& arguments, bool captureOutput) {
    SubprocessResult result;
    if (arguments.empty())
        return result;
    int pipeFds[2] = {-1, -1};
    if (captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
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
        result.started = true;
        if (captureOutput) {
            char buffer[4096];
            for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0 || result.output.size() > 65536)
                    break;
                result.output.append(buffer, static_cast<std::size_t>(n));
            }
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.status = status;
    }
    if (captureOutput)
        close(pipeFds[0]);
    return result;
}

bool isProgramOnPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos)
        return false;
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    std::string_view folders = path;
    while (true) {
        auto end = folders.find(':');
        auto folder = folders.substr(0, end);
        // An empty entry means the working folder.
        auto candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        if (end == std::string_view::npos)
            return false;
        folders.remove_prefix(end + 1);
    }
}

} // namespace platform
