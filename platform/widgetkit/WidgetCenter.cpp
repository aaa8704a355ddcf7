#include "WidgetCenter.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/FileLocations.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

bool lockExclusively(int fd) {
    while (flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool usableKind(const std::string& kind) {
    return !kind.empty() && kind.size() <= 256 &&
           std::none_of(kind.begin(), kind.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// Tells a listening host; a host that is not there, or too busy to take the line at once, reads
// the request from the pending file instead.
void tellHost(const std::string& line) {
    std::string path;
    try {
        path = WidgetCenter::socketPath().string();
    } catch (const UnsafeRuntimeDirectory&) {
        return; // no host may listen in a folder that is not ours alone
    }
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket || connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return;
    std::string message = line + "\n";
    send(socket.get(), message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

} // namespace

std::string WidgetReloadRequest::line() const {
    return kind ? "kind " + *kind : "all";
}

std::optional<WidgetReloadRequest> WidgetReloadRequest::parse(std::string_view line) {
    if (line == "all")
        return all();
    constexpr std::string_view prefix = "kind ";
    if (line.substr(0, prefix.size()) == prefix) {
        std::string kind(line.substr(prefix.size()));
        if (usableKind(kind))
            return ofKind(std::move(kind));
    }
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, const WidgetReloadRequest& request) {
    return out << "WidgetReloadRequest(" << request.line() << ")";
}

WidgetCenter& WidgetCenter::shared() {
    static WidgetCenter center;
    return center;
}

std::filesystem::path WidgetCenter::socketPath() {
    return FileLocations::runtimeDirectory() / "widget-reload.sock";
}

std::filesystem::path WidgetCenter::pendingRequestsPath() {
    return FileLocations::hostStateDirectory() / "pending-reloads";
}

bool WidgetCenter::reloadAllTimelines() {
    return request(WidgetReloadRequest::all());
}

bool WidgetCenter::reloadTimelines(const std::string& ofKind) {
    if (!usableKind(ofKind))
        return false;
    return request(WidgetReloadRequest::ofKind(ofKind));
}

bool WidgetCenter::request(const WidgetReloadRequest& request) {
    auto line = request.line();
    {
        Descriptor file(open(pendingRequestsPath().c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
        if (!file || !lockExclusively(file.get()))
            return false;
        std::string pending = readAll(file.get());
        // A line cut short by a requester that died is dropped, so that it cannot run into this one.
        if (!pending.empty() && pending.back() != '\n') {
            auto kept = pending.rfind('\n');
            pending.resize(kept == std::string::npos ? 0 : kept + 1);
            if (ftruncate(file.get(), static_cast<off_t>(pending.size())) != 0)
                return false;
        }
        // A request already pending says the same; skipping it keeps the file small while no host runs.
        if (("\n" + pending).find("\n" + line + "\n") == std::string::npos) {
            // One write, and on disk before the requester goes on.
            if (!writeAll(file.get(), line + "\n") || fsync(file.get()) != 0)
                return false;
        }
    }
    tellHost(line);
    return true;
}

std::vector<WidgetReloadRequest> WidgetCenter::takePendingReloadRequests() {
    Descriptor file(open(pendingRequestsPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!file || !lockExclusively(file.get()))
        return {};
    std::string bytes = readAll(file.get());
    if (ftruncate(file.get(), 0) == 0)
        fsync(file.get());

    std::vector<WidgetReloadRequest> requests;
    std::size_t start = 0;
    // A line without its newline was cut short by a requester that died while writing it.
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        auto request = WidgetReloadRequest::parse(std::string_view(bytes).substr(start, end - start));
        if (request && std::find(requests.begin(), requests.end(), *request) == requests.end())
            requests.push_back(*request);
    }
    return requests;
}

} // namespace platform
