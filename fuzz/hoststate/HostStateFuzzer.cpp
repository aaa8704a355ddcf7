// Feeds arbitrary bytes, as the file on disk, to the readers of the host state: the notification
// inbox and the permission store. Unreadable documents and entries are left out; any exception, a
// crash or a sanitizer report is a finding.
#include "platform/notifications/Authorization.h"
#include "platform/notifications/NotificationInbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tf-host-state-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto file = folder() / "state.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (size == 0 && !platform::NotificationInbox(file).deliveredNotifications().empty())
        std::abort(); // nothing can come out of an empty file
    platform::NotificationInbox(file).deliveredNotifications("com.mossvale.Tallyfern");
    platform::AuthorizationStore(file).status("com.mossvale.Tallyfern");
    return 0;
}
