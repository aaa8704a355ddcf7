#pragma once

#include "StorageError.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JSON.h"

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform {

struct DiskConfig {
    // The folder of the disk store, below directory.
    std::string name;
    // Seconds an entry lives after it was written; 0 keeps it until it is removed.
    double expiry = 0;
    // None: the running deliverable's own cache folder (FileLocations::cachesDirectory()).
    std::optional<std::filesystem::path> directory;
};

struct MemoryConfig {
    double expiry = 0;
};

// A memory map in front of a folder of files: JSON values stored by text key, each with an
// expiry read from the shared clock. Keys are outside text, so they never name a file directly:
// a file is named by a hash of its key and holds the key, and a file whose key differs is a miss.
//
// A write goes to a temporary file that is synced and then renamed over the entry, so a reader (in
// this process or another) sees the old entry or the new one, and a writer killed half-way leaves
// a miss, never a corrupt hit. Safe for concurrent use by threads and processes.
class ObjectStorage {
public:
    // Makes the disk store's folder; throws StorageError::folderUnavailable when it cannot.
    ObjectStorage(DiskConfig disk, MemoryConfig memory);

    // The value under key; throws StorageError::notFound when there is none that is readable and
    // unexpired. An expiry further ahead than the store's lifetime (written while the clock ran
    // ahead) counts as expired.
    JSON object(const std::string& key) const;
    bool existsObject(const std::string& key) const;
    // Stores in memory and on disk; without an expiry each store applies its own, and a longer one
    // is cut to the store's own. Throws EncodingError, before anything changes, for a value that
    // JSON cannot carry unchanged, and StorageError::writeFailed when the disk store cannot be
    // written.
    void setObject(const JSON& value, const std::string& key, std::optional<double> expiry = std::nullopt);
    void removeObject(const std::string& key);
    void removeAll();
    // Drops expired and unreadable entries (too deep or too large ones included), and temporary
    // files that a killed writer left behind.
    void removeExpiredObjects();

    const std::filesystem::path& folder() const { return folder_; }
    // The file that holds key's entry, whether or not it exists.
    std::filesystem::path filePath(const std::string& key) const;

private:
    struct MemoryEntry {
        JSON value;
        std::optional<Date> expires;
    };

    std::optional<MemoryEntry> readDisk(const std::string& key) const;
    void writeDisk(const std::string& key, const Data& bytes) const;

    DiskConfig disk_;
    MemoryConfig memory_;
    std::filesystem::path folder_;
    std::mutex& entryLock(const std::string& key) const;

    // entries_ is guarded by mutex_; each entry's disk file by one of the stripes, so that writes of
    // different keys (each with an fsync) run side by side.
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::string, MemoryEntry> entries_;
    mutable std::array<std::mutex, 16> stripes_;
};

} // namespace platform
