#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One request to reload widget timelines: of every kind, or of one kind.
struct WidgetReloadRequest {
    std::optional<std::string> kind; // none: all kinds

    static WidgetReloadRequest all() { return {}; }
    static WidgetReloadRequest ofKind(std::string kind) { return {std::move(kind)}; }
    bool isAll() const { return !kind; }

    // The line of the wire and file form: "all" or "kind <kind>" (no newline).
    std::string line() const;
    // None for a line that is not a request.
    static std::optional<WidgetReloadRequest> parse(std::string_view line);

    bool operator==(const WidgetReloadRequest&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WidgetReloadRequest& request);

// Asks the widget host to reload timelines. Every request is first kept durably in the host's
// state folder, so that it survives a host that is not running and a requester that dies right
// after asking; a running host is also told at once over its socket.
class WidgetCenter {
public:
    static WidgetCenter& shared();

    // Whether the request was kept. A kind must be non-empty text without control characters.
    bool reloadAllTimelines();
    bool reloadTimelines(const std::string& ofKind);

    // For the host: every pending request in the order asked, duplicates merged, and none left
    // pending afterwards.
    std::vector<WidgetReloadRequest> takePendingReloadRequests();

    // Where a running host listens (a Unix stream socket) and where requests wait. socketPath
    // throws UnsafeRuntimeDirectory when the runtime folder is not this user's alone.
    static std::filesystem::path socketPath();
    static std::filesystem::path pendingRequestsPath();

private:
    WidgetCenter() = default;
    bool request(const WidgetReloadRequest& request);
};

} // namespace platform
