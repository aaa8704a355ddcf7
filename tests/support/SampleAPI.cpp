#include "tests/support/SampleAPI.h"

#include "platform/foundation/Bundle.h"
#include "platform/network/URLSession.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tftest {

namespace {

// Long enough for a slow sanitizer build to start; only reached when the server cannot start.
constexpr int startLimitMs = 30'000;

std::string readFirstLine(int fd) {
    std::string line;
    while (line.empty() || line.back() != '\n') {
        pollfd waiting{fd, POLLIN, 0};
        int ready = ::poll(&waiting, 1, startLimitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        char c;
        if (ready <= 0 || ::read(fd, &c, 1) != 1)
            throw std::runtime_error("sample-api did not print its address");
        line.push_back(c);
    }
    line.pop_back();
    return line;
}

} // namespace

SampleAPI::SampleAPI(const std::vector<std::string>& extraArguments)
    : apiKey_(platform::Bundle::main()->setting("TALLYFERN_API_KEY")) {
    std::string program = std::string(TF_BIN_DIR) + "/sample-api";
    std::vector<std::string> arguments = {program, "--port", "0", "--key", apiKey_, "--watch-stdin"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The server reads its address out through one pipe and watches the other: when this process
    // ends, however it ends, the pipe closes and the server stops.
    int output[2], lifeline[2];
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(lifeline, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, lifeline[0], STDIN_FILENO);
    int failed = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ::close(lifeline[0]);
    lifeline_ = lifeline[1];
    if (failed) {
        ::close(output[0]);
        ::close(lifeline_);
        throw std::runtime_error("cannot start " + program);
    }
    try {
        baseURL_ = readFirstLine(output[0]);
    } catch (...) {
        ::close(output[0]);
        ::close(lifeline_);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw;
    }
    ::close(output[0]);
    ::setenv("TALLYFERN_API_BASE_URL", baseURL_.c_str(), 1);
    ::setenv("TALLYFERN_API_KEY", apiKey_.c_str(), 1);
}

SampleAPI::~SampleAPI() {
    ::unsetenv("TALLYFERN_API_BASE_URL");
    ::unsetenv("TALLYFERN_API_KEY");
    ::kill(pid_, SIGTERM);
    ::close(lifeline_);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::string SampleAPI::origin() const {
    return baseURL_.substr(0, baseURL_.find("/youtube/v3/"));
}

platform::JSON SampleAPI::control(const std::string& query) const {
    platform::URLRequest request(*platform::URL::string(origin() + "/_control?" + query));
    request.httpMethod = "POST";
    request.httpBody = "";
    auto [body, response] = platform::URLSession::shared().data(request);
    if (response.statusCode() != 200)
        throw std::runtime_error("sample-api refused the switches " + query + ": " + body);
    return platform::parseJSON(body);
}

platform::JSON SampleAPI::get(const std::string& path) const {
    auto [body, response] = platform::URLSession::shared().data(*platform::URL::string(origin() + path));
    return platform::parseJSON(body);
}

platform::JSON SampleAPI::stats() const {
    return get("/_stats");
}
platform::JSON SampleAPI::requests() const {
    return get("/_requests");
}
int SampleAPI::count(const std::string& route) const {
    return stats().at(route).get<int>();
}

bool SampleAPI::waitFor(const std::string& route, int count) const {
    auto url = platform::URL::string(origin() + "/_wait?route=" + platform::percentEncodeQueryValue(route) +
                                     "&count=" + std::to_string(count) + "&timeout_ms=30000");
    auto [body, response] = platform::URLSession::shared().data(platform::URLRequest(*url));
    return response.statusCode() == 200;
}

} // namespace tftest
