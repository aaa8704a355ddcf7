#include "NotificationResponseDispatcher.h"

#include "LocalSocket.h"
#include "NotificationApplication.h"
#include "NotificationError.h"
#include "NotificationResponseListener.h"
#include "platform/foundation/ArgumentVector.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

namespace {

using Code = NotificationError::Code;

void launch(const std::filesystem::path& executable, const NotificationResponse& response) {
    std::vector<std::string> arguments{executable.string(), NotificationResponse::launchArgument,
                                       encodeJSON(response.encode())};
    auto argv = argumentVector(arguments);
    pid_t pid = 0;
    int error = ::posix_spawn(&pid, executable.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0)
        throw NotificationError(Code::launchFailed, executable.string() + ": " + std::strerror(error));
    // The app lives on by itself; someone has to collect its exit status so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

NotificationResponseDispatcher::NotificationResponseDispatcher(
    std::chrono::milliseconds timeout, std::optional<std::filesystem::path> executable)
    : timeout_(timeout), executable_(std::move(executable)) {}

NotificationResponseDispatcher::Route
NotificationResponseDispatcher::dispatch(const std::string& applicationIdentifier,
                                         const NotificationResponse& response) const {
    JSON message = {{"response", response.encode()}};
    try {
        JSON reply = exchangeLocalMessage(NotificationResponseListener::socketPath(applicationIdentifier),
                                          message, timeout_);
        if (!reply.is_object() || reply.value("accepted", false) != true)
            throw NotificationError(Code::hostNotAnswering, "the application refused the response");
        return Route::woken;
    } catch (const LocalSocketNotListening&) {
    }
    auto executable =
        executable_ ? executable_ : NotificationApplication{applicationIdentifier, ""}.executable();
    if (!executable)
        throw NotificationError(Code::applicationNotFound, applicationIdentifier);
    launch(*executable, response);
    return Route::launched;
}

} // namespace platform
