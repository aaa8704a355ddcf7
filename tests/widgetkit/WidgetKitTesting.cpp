#include "tests/widgetkit/WidgetKitTesting.h"

#include "platform/foundation/ArgumentVector.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/Controls.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tftest {

Finished runToEnd(const std::vector<std::string>& arguments) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    auto argv = platform::argumentVector(arguments);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    Finished finished;
    if (failed == 0) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* sinks[2] = {&finished.output, &finished.errors};
        int open = 2;
        while (open > 0 && poll(fds, 2, -1) >= 0) {
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || fds[i].revents == 0)
                    continue;
                char buffer[4096];
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    close(out[0]);
    close(err[0]);
    if (failed != 0)
        throw std::runtime_error("cannot start " + arguments.front());
    return finished;
}

std::filesystem::path writeRecordingProgram(const std::filesystem::path& folder,
                                            const std::filesystem::path& record) {
    auto program = folder / "record-arguments";
    std::ofstream(program) << "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\" >> '"
                           << record.string() << "'; done\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

std::vector<std::string> recordedLines(const std::filesystem::path& record) {
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

platform::CGPoint buttonCentre(const platform::LayoutTree& tree) {
    for (const auto& node : tree.nodes)
        if (node.buttonAction && node.buttonAction->perform)
            return {node.frame.midX(), node.frame.midY()};
    throw std::runtime_error("the widget has no button");
}

bool isWholePNG(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const std::string signature("\x89PNG\r\n\x1a\n", 8);
    return bytes.compare(0, signature.size(), signature) == 0 && platform::decodeImage(bytes).has_value();
}

} // namespace tftest
