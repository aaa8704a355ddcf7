#include "platform/ui/AsyncImage.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Task.h"
#include "platform/network/URLSession.h"
#include "platform/ui/Element.h"

#include <algorithm>

namespace platform {

namespace {

std::string cacheKey(const URL& url, double scale) {
    return std::to_string(scale) + " " + url.absoluteString();
}

std::size_t pixelBytes(const AsyncImagePhase& phase) {
    if (!phase.image() || !phase.image()->bitmap())
        return 0;
    return phase.image()->bitmap()->pixels.size();
}

UIImage download(const URLSession& session, const URL& url, double scale) {
    // The status is not examined: a body that is an image is shown, anything else fails to decode.
    auto [data, response] = session.data(url);
    auto image = UIImage::fromData(data, scale);
    if (!image)
        throw ImageDecodingError();
    return *image;
}

class AsyncImageNode : public ViewNode {
public:
    AsyncImageNode(std::optional<URL> url, double scale, std::shared_ptr<AsyncImageLoader> loader,
                   AsyncImage::Content content)
        : url_(std::move(url)), scale_(scale), loader_(std::move(loader)), content_(std::move(content)) {}

    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        if (auto* graph = context.graph(); graph && url_) {
            graph->onFirstAppearance(
                context.identity(), "load " + url_->absoluteString(),
                [loader = loader_, url = url_, scale = scale_] { return loader->load(url, scale); });
        }
        return content_(loader_->phase(url_, scale_)).resolve(environment, context);
    }

private:
    std::optional<URL> url_;
    double scale_;
    std::shared_ptr<AsyncImageLoader> loader_;
    AsyncImage::Content content_;
};

} // namespace

const std::shared_ptr<AsyncImageLoader>& AsyncImageLoader::shared() {
    static const auto loader = std::make_shared<AsyncImageLoader>();
    return loader;
}

AsyncImageLoader::AsyncImageLoader(std::size_t pixelBudget) : pixelBudget_(pixelBudget) {}

AsyncImagePhase AsyncImageLoader::phase(const std::optional<URL>& url, double scale) {
    if (!url)
        return AsyncImagePhase::empty();
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(mutex_);
        auto key = cacheKey(*url, scale);
        auto found = entries_.find(key);
        if (found == entries_.end()) {
            // The load starts after this layout (on appearance): the view must hear when it ends.
            anyFinished_.access();
            return AsyncImagePhase::empty();
        }
        touch(key);
        entry = found->second;
    }
    entry->access();
    std::lock_guard lock(mutex_);
    return entry->phase;
}

std::function<void()> AsyncImageLoader::load(const std::optional<URL>& url, double scale) {
    if (!url)
        return [] {};
    auto key = cacheKey(*url, scale);
    double now = Clock::shared()->now().timeIntervalSince1970;
    std::shared_ptr<Entry> entry;
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        auto& slot = entries_[key];
        bool expired = slot && slot->finished && slot->phase.kind() == AsyncImagePhase::Kind::failure &&
                       now - slot->finishedAt >= failureLifetime;
        if (!slot || expired) {
            if (!slot)
                recentlyUsed_.push_front(key);
            else
                touch(key);
            slot = std::make_shared<Entry>();
            start = true;
        }
        entry = slot;
        ++entry->waiters;
    }
    if (start) {
        // The session (and the transfer library under it) is set up here, on the main thread,
        // rather than first on a pool thread that may still be starting while the process exits.
        const auto* session = &URLSession::shared();
        Task task =
            Task::run<UIImage>([session, url = *url, scale] { return download(*session, url, scale); },
                               [weak = weak_from_this(), key, entry](Result<UIImage> result) {
                                   auto phase = result.hasValue()
                                                    ? AsyncImagePhase::success(std::move(result.value()))
                                                    : AsyncImagePhase::failure(result.error());
                                   if (auto loader = weak.lock())
                                       loader->finish(key, entry, std::move(phase));
                               });
        std::lock_guard lock(mutex_);
        entry->task = task;
    }
    return [weak = weak_from_this(), key, entry] {
        if (auto loader = weak.lock())
            loader->release(key, entry);
    };
}

void AsyncImageLoader::release(const Key& key, const std::shared_ptr<Entry>& entry) {
    std::lock_guard lock(mutex_);
    if (--entry->waiters > 0 || entry->finished)
        return;
    if (entry->task)
        entry->task->cancel();
    auto found = entries_.find(key);
    if (found != entries_.end() && found->second == entry) {
        entries_.erase(found);
        recentlyUsed_.remove(key);
    }
}

void AsyncImageLoader::finish(const Key& key, const std::shared_ptr<Entry>& entry, AsyncImagePhase phase) {
    {
        std::lock_guard lock(mutex_);
        entry->bytes = pixelBytes(phase);
        entry->phase = std::move(phase);
        entry->finished = true;
        entry->finishedAt = Clock::shared()->now().timeIntervalSince1970;
        entry->task.reset();
        auto found = entries_.find(key);
        if (found != entries_.end() && found->second == entry) {
            bytes_ += entry->bytes;
            evict();
        }
    }
    entry->notifyChanged();
    anyFinished_.notifyChanged();
}

void AsyncImageLoader::touch(const Key& key) {
    auto found = std::find(recentlyUsed_.begin(), recentlyUsed_.end(), key);
    if (found != recentlyUsed_.end())
        recentlyUsed_.splice(recentlyUsed_.begin(), recentlyUsed_, found);
}

void AsyncImageLoader::evict() {
    // Loads in flight are never dropped: their views are waiting for them.
    for (auto it = recentlyUsed_.end(); bytes_ > pixelBudget_ && it != recentlyUsed_.begin();) {
        --it;
        auto entry = entries_.find(*it);
        if (entry == entries_.end() || !entry->second->finished || entry->second->bytes == 0)
            continue;
        bytes_ -= entry->second->bytes;
        entries_.erase(entry);
        it = recentlyUsed_.erase(it);
    }
}

void AsyncImageLoader::removeAll() {
    std::lock_guard lock(mutex_);
    for (auto it = recentlyUsed_.begin(); it != recentlyUsed_.end();) {
        auto entry = entries_.find(*it);
        if (entry != entries_.end() && entry->second->finished) {
            bytes_ -= entry->second->bytes;
            entries_.erase(entry);
            it = recentlyUsed_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t AsyncImageLoader::count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

AsyncImage::AsyncImage(std::optional<URL> url, double scale, Content content)
    : AsyncImage(std::move(url), scale, AsyncImageLoader::shared(), std::move(content)) {}

AsyncImage::AsyncImage(std::optional<URL> url, double scale, std::shared_ptr<AsyncImageLoader> loader,
                       Content content)
    : View(std::make_shared<AsyncImageNode>(std::move(url), scale, loader, std::move(content))) {}

} // namespace platform
