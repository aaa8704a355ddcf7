#include "ObjectStorage.h"

#include "CacheEntry.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/FileLocations.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* entrySuffix = ".json";
constexpr const char* temporarySuffix = ".tmp";
// A temporary file this old belongs to a writer that died; a live writer renames within moments.
constexpr auto abandonedAfter = std::chrono::minutes(10);
// Entries are small records; anything larger was not written by this store.
constexpr std::uintmax_t largestEntry = 16 * 1024 * 1024;

std::string hashedName(const std::string& key) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// An entry is usable until its expiry, and only while that expiry lies no further ahead than the
// store's lifetime: one written while the clock ran ahead would otherwise be trusted far too long.
bool isUsable(const std::optional<Date>& expires, Date now, double lifetime) {
    if (!expires)
        return true;
    return *expires > now && (lifetime <= 0 || *expires <= now.addingTimeInterval(lifetime));
}

// A requested expiry longer than the store's lifetime is cut to it, so that every expiry it wrote
// passes the check above.
std::optional<Date> expiryFrom(std::optional<double> requested, double lifetime, Date now) {
    double seconds = requested.value_or(lifetime);
    if (seconds <= 0)
        return std::nullopt;
    if (lifetime > 0 && seconds > lifetime)
        seconds = lifetime;
    return now.addingTimeInterval(seconds);
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Any failure to read or understand the file gives none: the entry is a miss.
std::optional<CacheEntry> readEntryFile(const std::filesystem::path& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (error || size > largestEntry)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    try {
        return CacheEntry::decode(text.str());
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace

std::string StorageError::localizedDescription() const {
    switch (code_) {
    case notFound:
        return "No readable value is stored for this key.";
    case folderUnavailable:
        return "The cache folder cannot be used.";
    case writeFailed:
        return "The value could not be written to the cache.";
    case removeFailed:
        return "The value could not be removed from the cache.";
    }
    return Error::localizedDescription();
}

ObjectStorage::ObjectStorage(DiskConfig disk, MemoryConfig memory)
    : disk_(std::move(disk)), memory_(memory),
      folder_(disk_.directory.value_or(FileLocations::cachesDirectory()) / disk_.name) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error || !std::filesystem::is_directory(folder_, error))
        throw StorageError(StorageError::folderUnavailable);
}

std::filesystem::path ObjectStorage::filePath(const std::string& key) const {
    return folder_ / (hashedName(key) + entrySuffix);
}

std::optional<ObjectStorage::MemoryEntry> ObjectStorage::readDisk(const std::string& key) const {
    auto entry = readEntryFile(filePath(key));
    if (!entry || entry->key != key)
        return std::nullopt;
    return MemoryEntry{std::move(entry->value), entry->expires};
}

std::mutex& ObjectStorage::entryLock(const std::string& key) const {
    return stripes_[std::hash<std::string>()(key) % stripes_.size()];
}

JSON ObjectStorage::object(const std::string& key) const {
    std::lock_guard entry(entryLock(key));
    Date now = Date::now();
    {
        std::lock_guard lock(mutex_);
        if (auto it = entries_.find(key); it != entries_.end()) {
            if (isUsable(it->second.expires, now, memory_.expiry))
                return it->second.value;
            entries_.erase(it);
        }
    }
    auto stored = readDisk(key);
    if (!stored || !isUsable(stored->expires, now, disk_.expiry))
        throw StorageError(StorageError::notFound);
    // The memory copy lives no longer than the disk entry it came from.
    auto memoryExpiry = expiryFrom(std::nullopt, memory_.expiry, now);
    if (!stored->expires || (memoryExpiry && *memoryExpiry < *stored->expires))
        stored->expires = memoryExpiry;
    std::lock_guard lock(mutex_);
    entries_[key] = *stored;
    return stored->value;
}

bool ObjectStorage::existsObject(const std::string& key) const {
    try {
        object(key);
        return true;
    } catch (const StorageError&) {
        return false;
    }
}

void ObjectStorage::writeDisk(const std::string& key, const Data& bytes) const {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    std::string temporary = (folder_ / ("." + hashedName(key) + ".XXXXXX" + temporarySuffix)).string();
    int fd = ::mkstemps(temporary.data(), static_cast<int>(std::string(temporarySuffix).size()));
    if (fd < 0)
        throw StorageError(StorageError::writeFailed);
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), filePath(key).c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw StorageError(StorageError::writeFailed);
    }
}

void ObjectStorage::setObject(const JSON& value, const std::string& key, std::optional<double> expiry) {
    Date now = Date::now();
    // Encoded before anything changes, so a value that cannot be stored leaves the old entry.
    Data bytes = CacheEntry{key, value, expiryFrom(expiry, disk_.expiry, now)}.encode();
    std::lock_guard entry(entryLock(key));
    {
        std::lock_guard lock(mutex_);
        entries_.erase(key);
    }
    writeDisk(key, bytes);
    std::lock_guard lock(mutex_);
    entries_[key] = MemoryEntry{value, expiryFrom(expiry, memory_.expiry, now)};
}

void ObjectStorage::removeObject(const std::string& key) {
    std::lock_guard entry(entryLock(key));
    {
        std::lock_guard lock(mutex_);
        entries_.erase(key);
    }
    std::error_code error;
    std::filesystem::remove(filePath(key), error);
    if (error)
        throw StorageError(StorageError::removeFailed);
}

void ObjectStorage::removeAll() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    std::error_code error;
    for (std::filesystem::directory_iterator file(folder_, error), end; !error && file != end;
         file.increment(error))
        std::filesystem::remove(file->path(), error);
    if (error)
        throw StorageError(StorageError::removeFailed);
}

void ObjectStorage::removeExpiredObjects() {
    Date now = Date::now();
    {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [&](const auto& entry) {
            return !isUsable(entry.second.expires, now, memory_.expiry);
        });
    }

    auto abandoned = std::filesystem::file_time_type::clock::now() - abandonedAfter;
    std::error_code error;
    for (std::filesystem::directory_iterator file(folder_, error), end; !error && file != end;
         file.increment(error)) {
        std::string name = file->path().filename().string();
        std::error_code ignored;
        if (endsWith(name, temporarySuffix)) {
            auto written = file->last_write_time(ignored);
            if (!ignored && written < abandoned)
                std::filesystem::remove(file->path(), ignored);
        } else if (endsWith(name, entrySuffix)) {
            auto entry = readEntryFile(file->path());
            if (!entry || !isUsable(entry->expires, now, disk_.expiry))
                std::filesystem::remove(file->path(), ignored);
        }
    }
    if (error)
        throw StorageError(StorageError::folderUnavailable);
}

} // namespace platform
