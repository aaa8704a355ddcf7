#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Observable.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform {

// Where an asynchronous image is in its load.
class AsyncImagePhase {
public:
    enum class Kind { empty, success, failure };

    static AsyncImagePhase empty() { return AsyncImagePhase(Kind::empty, std::nullopt, nullptr); }
    static AsyncImagePhase success(UIImage image) {
        return AsyncImagePhase(Kind::success, std::move(image), nullptr);
    }
    static AsyncImagePhase failure(std::exception_ptr error) {
        return AsyncImagePhase(Kind::failure, std::nullopt, std::move(error));
    }

    Kind kind() const { return kind_; }
    const std::optional<UIImage>& image() const { return image_; }
    std::exception_ptr error() const { return error_; }

private:
    AsyncImagePhase(Kind kind, std::optional<UIImage> image, std::exception_ptr error)
        : kind_(kind), image_(std::move(image)), error_(std::move(error)) {}
    Kind kind_;
    std::optional<UIImage> image_;
    std::exception_ptr error_;
};

// The image data at an address could not be read as an image.
class ImageDecodingError : public Error {
public:
    std::string domain() const override { return "AsyncImage"; }
    int code() const override { return 1; }
};

// Loads images from their addresses on background tasks and keeps each result by address, so that
// a view laid out again finds its image instead of loading it again. Laying out only reads: loads
// start when a view appears on an interactive host (its appear pass) and are cancelled when the
// last view waiting for them leaves. A failure is kept for `failureLifetime` seconds of the shared
// clock, so a view appearing after that tries again. Finished loads land on the main queue and tell
// the hosts that read them to draw again.
class AsyncImageLoader : public std::enable_shared_from_this<AsyncImageLoader> {
public:
    static const std::shared_ptr<AsyncImageLoader>& shared();
    static constexpr double failureLifetime = 30;

    // Successful images beyond this many bytes of pixels are dropped, least recently used first.
    explicit AsyncImageLoader(std::size_t pixelBudget = 64 * 1024 * 1024);
    AsyncImageLoader(const AsyncImageLoader&) = delete;
    AsyncImageLoader& operator=(const AsyncImageLoader&) = delete;

    // The phase of the image at this address now: empty until a load finished. A host rendering on
    // this thread observes it.
    AsyncImagePhase phase(const std::optional<URL>& url, double scale = 1);

    // Starts loading the image unless it is loaded, loading, or failed less than `failureLifetime`
    // ago. The returned action says the caller no longer waits; when nobody waits for an unfinished
    // load any more, it is cancelled and forgotten. Nothing to do without an address.
    std::function<void()> load(const std::optional<URL>& url, double scale = 1);

    // Forgets every finished result, so the next request loads again.
    void removeAll();
    std::size_t count() const;

private:
    struct Entry : Observable {
        AsyncImagePhase phase = AsyncImagePhase::empty();
        bool finished = false;
        std::size_t bytes = 0;
        double finishedAt = 0; // shared-clock seconds
        int waiters = 0;
        std::optional<Task> task;
    };
    using Key = std::string;

    void finish(const Key& key, const std::shared_ptr<Entry>& entry, AsyncImagePhase phase);
    void release(const Key& key, const std::shared_ptr<Entry>& entry);
    void touch(const Key& key);
    void evict();

    // Announces every finished load, for views that read an address before its load started.
    Observable anyFinished_;
    std::size_t pixelBudget_;
    mutable std::mutex mutex_;
    std::unordered_map<Key, std::shared_ptr<Entry>> entries_;
    std::list<Key> recentlyUsed_; // front: most recent
    std::size_t bytes_ = 0;
};

// The platform's asynchronous image: loads `url` at `scale` through the shared loader while it is on
// screen, and builds its content from the phase each time it is laid out.
class AsyncImage : public View {
public:
    using Content = std::function<View(const AsyncImagePhase&)>;

    AsyncImage(std::optional<URL> url, double scale, Content content);
    AsyncImage(std::optional<URL> url, double scale, std::shared_ptr<AsyncImageLoader> loader,
               Content content);
};

} // namespace platform
