#pragma once

#include "platform/foundation/JSON.h"

#include <filesystem>
#include <functional>

namespace platform {

// A small JSON document in the host state folder that several processes read and change. Readers
// always see a whole document, because a new one lands by rename; changes are serialised across
// processes and threads by an advisory lock on a file beside it.
class SharedStateFile {
public:
    explicit SharedStateFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }
    // The document, or null when it is missing or unreadable (too large or too deep included).
    JSON read() const;
    // Applies change to the current document (null when missing or unreadable) and stores the
    // result. Throws NotificationError (storageFailed) when the document cannot be written, the
    // stored one then staying as it was; a result that encodeJSON refuses is not written.
    void update(const std::function<void(JSON&)>& change) const;

private:
    std::filesystem::path path_;
};

} // namespace platform
