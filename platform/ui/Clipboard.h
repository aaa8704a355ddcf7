#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// Where the clipboard's text is kept: in memory, or the window system's clipboard.
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    virtual std::optional<std::string> string() const = 0;
    virtual void setString(const std::string& text) = 0;
};

// The clipboard views copy to and paste from. It keeps its text in memory (headless runs and tests)
// until a window installs the desktop's clipboard for as long as it is open; the window system's
// clipboard is then used from the main thread only.
class Clipboard {
public:
    static Clipboard& general();

    Clipboard();
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    // None when nothing (or only an empty text) was copied.
    std::optional<std::string> string() const;
    void setString(const std::string& text);

    // Replaces where the text is kept and returns the backend it replaced; none returns to a fresh
    // memory clipboard.
    std::shared_ptr<ClipboardBackend> install(std::shared_ptr<ClipboardBackend> backend);

private:
    std::shared_ptr<ClipboardBackend> backend() const;

    mutable std::mutex mutex_;
    std::shared_ptr<ClipboardBackend> backend_;
};

} // namespace platform
