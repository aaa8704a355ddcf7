#include "platform/ui/StoredSetting.h"

#include "platform/foundation/MainQueue.h"

namespace platform {

std::shared_ptr<StoredSettingReader> StoredSettingReader::start(std::shared_ptr<UserDefaults> suite,
                                                                const std::string& key,
                                                                std::function<bool()> reread) {
    auto reader = std::make_shared<StoredSettingReader>(std::move(suite), std::move(reread));
    if (!reader->suite_)
        return reader;
    // Called on the writing thread; the host turns the change into a pass on the main queue.
    reader->observation_ = reader->suite_->observe(key, [raw = reader.get()] { raw->notifyChanged(); });
    reader->seenChanges_ = reader->suite_->externalChangeCount();
    reader->schedulePoll();
    return reader;
}

StoredSettingReader::StoredSettingReader(std::shared_ptr<UserDefaults> suite, std::function<bool()> reread)
    : suite_(std::move(suite)), reread_(std::move(reread)) {}

void StoredSettingReader::schedulePoll() {
    // Held weakly: the polling ends with the last view that reads the setting.
    std::weak_ptr<StoredSettingReader> weak = weak_from_this();
    MainQueue::main().asyncAfter(pollInterval, [weak] {
        if (auto self = weak.lock())
            self->poll();
    });
}

void StoredSettingReader::poll() {
    std::uint64_t changes = suite_->externalChangeCount();
    // Another process wrote the store, perhaps another key: only a new value of this one rebuilds.
    if (changes != seenChanges_) {
        seenChanges_ = changes;
        if (reread_())
            notifyChanged();
    }
    schedulePoll();
}

} // namespace platform
