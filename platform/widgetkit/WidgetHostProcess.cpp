#include "WidgetHostProcess.h"

#include "AtomicFile.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/FileLocations.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// The write end of the pipe the signal handler wakes the loop with.
int signalPipe = -1;

void onSignal(int) {
    int saved = errno;
    char byte = 1;
    [[maybe_unused]] auto written = write(signalPipe, &byte, 1);
    errno = saved;
}

// Listens on WidgetCenter's socket. A stale socket of a host that died is replaced: only the
// holder of the host lock gets here.
int listenForReloads(const std::function<void(const std::string&)>& report) {
    auto path = WidgetCenter::socketPath().string();
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) {
        report("the socket path " + path + " is too long");
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        report(std::string("cannot make a socket: ") + std::strerror(errno));
        return -1;
    }
    unlink(path.c_str());
    mode_t previous = umask(0077);
    bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    umask(previous);
    if (!bound || listen(fd, 64) != 0) {
        report("cannot listen on " + path + ": " + std::strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}

// Takes every waiting connection. What they say does not matter: a line is a wake-up, and the
// requests themselves are read from the pending file.
void drainConnections(int listener) {
    for (;;) {
        int connection = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        char buffer[512];
        while (recv(connection, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
        close(connection);
    }
}

int timeoutUntil(std::optional<Date> deadline) {
    // A wake-up at least once a minute keeps the plan right when the wall clock jumps.
    constexpr double longest = 60;
    double seconds = deadline ? deadline->timeIntervalSince(Date::now()) : longest;
    seconds = std::clamp(seconds, 0.0, longest);
    return static_cast<int>(std::ceil(seconds * 1000));
}

} // namespace

std::filesystem::path WidgetHostProcess::lockPath() {
    return FileLocations::runtimeDirectory() / "widget-host.lock";
}

int WidgetHostProcess::run(WidgetHost& host, const Options& options) {
    auto report = [&](const std::string& message) {
        if (options.report)
            options.report(message);
    };
    Descriptor lock(open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.get() < 0) {
        report("cannot open " + lockPath().string() + ": " + std::strerror(errno));
        return 1;
    }
    if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        report(errno == EWOULDBLOCK ? "a widget host is already running"
                                    : "cannot lock " + lockPath().string());
        return 1;
    }

    Descriptor listener(listenForReloads(report));
    if (listener.get() < 0)
        return 1;
    // Pictures half written by a host that was killed.
    removeStaleTemporaryFiles(WidgetHost::imageFolder());

    std::shared_ptr<void> poster;
    try {
        if (options.startNotificationPoster)
            poster = options.startNotificationPoster();
    } catch (const std::exception& error) {
        report(std::string("notifications are not posted by this host: ") + error.what());
    }

    int pipeFds[2], wakeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        report(std::string("cannot make a pipe: ") + std::strerror(errno));
        return 1;
    }
    Descriptor signalRead(pipeFds[0]), signalWrite(pipeFds[1]);
    if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        report(std::string("cannot make a pipe: ") + std::strerror(errno));
        return 1;
    }
    Descriptor wakeRead(wakeFds[0]), wakeWrite(wakeFds[1]);
    signalPipe = signalWrite.get();
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction previousInt {
    }, previousTerm{};
    if (!options.once) {
        sigaction(SIGINT, &action, &previousInt);
        sigaction(SIGTERM, &action, &previousTerm);
    }

    // Clicks arrive on the window loop's thread and are handled on the host's.
    std::mutex clicksMutex;
    std::deque<std::pair<std::string, CGPoint>> clicks;

    auto rounds = [&] {
        host.refreshState();
        host.apply(WidgetCenter::shared().takePendingReloadRequests());
        host.runRound(true);
        bool stopping = options.once;
        while (!stopping) {
            pollfd waits[3] = {
                {listener.get(), POLLIN, 0}, {signalRead.get(), POLLIN, 0}, {wakeRead.get(), POLLIN, 0}};
            int ready = poll(waits, 3, timeoutUntil(host.nextDeadline()));
            if (ready < 0 && errno != EINTR) {
                report(std::string("waiting failed: ") + std::strerror(errno));
                break;
            }
            if (waits[1].revents != 0)
                stopping = true;
            if (waits[0].revents != 0) {
                drainConnections(listener.get());
                host.refreshState();
                host.apply(WidgetCenter::shared().takePendingReloadRequests());
            }
            if (waits[2].revents != 0) {
                char buffer[64];
                while (read(wakeRead.get(), buffer, sizeof buffer) > 0) {
                }
                std::deque<std::pair<std::string, CGPoint>> taken;
                {
                    std::lock_guard lock(clicksMutex);
                    taken.swap(clicks);
                }
                for (const auto& [widget, point] : taken)
                    host.click(widget, point);
            }
            if (!stopping)
                host.runRound();
        }
        host.waitForActions();
    };

    if (options.display && !options.once) {
        std::thread roundsThread([&] {
            rounds();
            options.display->stop();
        });
        options.display->run([&](const std::string& widget, CGPoint point) {
            {
                std::lock_guard lock(clicksMutex);
                clicks.emplace_back(widget, point);
            }
            char byte = 1;
            [[maybe_unused]] auto written = write(wakeWrite.get(), &byte, 1);
        });
        // The windows are gone: the rounds end too.
        char byte = 1;
        [[maybe_unused]] auto written = write(signalWrite.get(), &byte, 1);
        roundsThread.join();
    } else {
        rounds();
    }

    if (!options.once) {
        sigaction(SIGINT, &previousInt, nullptr);
        sigaction(SIGTERM, &previousTerm, nullptr);
    }
    signalPipe = -1;
    unlink(WidgetCenter::socketPath().c_str());
    return 0;
}

} // namespace platform
