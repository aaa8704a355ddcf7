#include "SDLClipboard.h"

#include <SDL.h>

namespace platform {

std::optional<std::string> SDLClipboard::string() const {
    // SDL answers an empty string, never null, when the clipboard holds no text or cannot be read.
    char* text = SDL_GetClipboardText();
    if (!text)
        return std::nullopt;
    std::string copy(text);
    SDL_free(text);
    if (copy.empty())
        return std::nullopt;
    return copy;
}

void SDLClipboard::setString(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

} // namespace platform
