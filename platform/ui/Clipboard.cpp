#include "Clipboard.h"

namespace platform {

namespace {

class MemoryClipboard : public ClipboardBackend {
public:
    std::optional<std::string> string() const override {
        std::lock_guard lock(mutex_);
        return text_;
    }
    void setString(const std::string& text) override {
        std::lock_guard lock(mutex_);
        text_ = text.empty() ? std::nullopt : std::optional(text);
    }

private:
    mutable std::mutex mutex_;
    std::optional<std::string> text_;
};

} // namespace

Clipboard& Clipboard::general() {
    static auto* clipboard = new Clipboard();
    return *clipboard;
}

Clipboard::Clipboard() : backend_(std::make_shared<MemoryClipboard>()) {}

std::shared_ptr<ClipboardBackend> Clipboard::backend() const {
    std::lock_guard lock(mutex_);
    return backend_;
}

// The backend is called outside the lock: the window system's clipboard may take a while.
std::optional<std::string> Clipboard::string() const {
    return backend()->string();
}

void Clipboard::setString(const std::string& text) {
    backend()->setString(text);
}

std::shared_ptr<ClipboardBackend> Clipboard::install(std::shared_ptr<ClipboardBackend> backend) {
    if (!backend)
        backend = std::make_shared<MemoryClipboard>();
    std::lock_guard lock(mutex_);
    std::swap(backend_, backend);
    return backend;
}

} // namespace platform
