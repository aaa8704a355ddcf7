#pragma once

#include "platform/foundation/Error.h"

namespace platform {

// A failure of the object cache.
class StorageError : public Error {
public:
    enum Code {
        notFound = 0,          // no entry, an expired one, or one that cannot be read
        folderUnavailable = 1, // the disk store's folder cannot be made or listed
        writeFailed = 2,
        removeFailed = 3,
    };

    explicit StorageError(Code code) : code_(code) {}

    Code errorCode() const { return code_; }
    std::string domain() const override { return "StorageError"; }
    int code() const override { return code_; }
    std::string localizedDescription() const override;

private:
    Code code_;
};

} // namespace platform
