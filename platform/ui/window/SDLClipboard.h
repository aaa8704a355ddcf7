#pragma once

#include "platform/ui/Clipboard.h"

namespace platform {

// The desktop's clipboard through SDL; valid while SDL's video subsystem is up, on the main thread.
class SDLClipboard : public ClipboardBackend {
public:
    std::optional<std::string> string() const override;
    void setString(const std::string& text) override;
};

} // namespace platform
